#pragma once
// One row of the stat table: a stat's display name and the direction a change of it applies.
#include <memory>

#include "data/TransString.h"

struct StatData {
    enum class Name : int { ad = 0, hp = 1, speed = 2, reload = 3, cool = 4, duration = 5, adRate = 6, critical = 7,
                            penetrate = 8, bulNum = 9, number = 10, exp = 11 };
    enum class Sign : int { plus = 0, minus = 1 };

    Name name{};
    std::shared_ptr<TransString> ts;   // display name
    Sign sign{};                       // plus raises, minus lowers when applied
};
