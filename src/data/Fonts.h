#pragma once
// Font assets by name: the enumerator's name is the asset name in DB::fonts.
struct Fonts {
    enum class Name : int { BMJUA_ttf = 0, Arial = 1 };
};
