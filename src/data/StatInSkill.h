#pragma once
// One stat change that a skill level brings.
#include <string>

#include "data/StatData.h"

struct StatInSkill {
    enum class Sign : int { Plus = 0, Minus = 1 };

    StatData::Name name{};
    float rate = 0;     // 0.1 is 10 percent
    Sign sign{};        // the sign shown; applying uses the stat table's sign

    /// The card line: "<stat name> + 10%". The stat table's row for `name` must exist.
    std::string getString() const;
    void appendTo(std::string& out) const;   // the same line, added to `out`
};
