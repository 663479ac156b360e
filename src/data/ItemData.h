#pragma once
// One kind of pickup: a jewel or a heart.
#include "data/Icloneable.h"

struct ItemData : Icloneable<ItemData> {
    enum class Name : int { Emerald = 0, Heart = 1 };
    enum class Type : int { Jewelry = 0, Heart = 1 };

    Name name{};
    Type type{};
    float giveExp = 0;   // a jewel's experience, a heart's healing
    float cool = 0;      // seconds between two spawns
    float time = 0;      // spawn clock; lives on the authored row, so it carries over between runs

    /// Keeps name, giveExp, cool and time; `type` stays Jewelry (the spawner reads the authored row).
    ItemData clone() const override;
};
