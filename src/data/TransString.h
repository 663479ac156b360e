#pragma once
// One text in the game's three languages.
#include <string>

struct TransString {
    enum class Name : int { adRate = 0, speed = 1, number = 2, cool = 3, duration = 4 };
    enum class Country : int { usa = 0, japan = 1, korea = 2 };

    std::string usa;     // English
    std::string japan;   // Japanese
    std::string korea;   // Korean
    Name name{};         // not read by any rule

    /// The text in the current language (DB::ins->userData->curCountry); empty before the user
    /// data exist or for a language value outside the three.
    const std::string& get() const;
};
