#pragma once
// A monster's facing, as the sign of its horizontal scale.
struct Fliping {
    enum class X : int { Right = 1, Left = -1 };
};
