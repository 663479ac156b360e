#pragma once
// A boss: a monster of its own that enters once a run at its time on the run clock, announced a
// few seconds before, its name on a bar while it lives, with a strike the hero sees coming: marks
// on the ground that fill for `fill` seconds and then hurt a hero still inside one.
#include <memory>

#include "data/TransString.h"
#include "data/UnitData.h"

struct BossData {
    /// Its record as a monster's: `ad` its touch, `cool` the seconds between two strikes, and what
    /// its death pays (`giveExp`, `giveGold`) besides the chest it leaves.
    MonsterData monster;
    float at = 0;          // run-clock seconds at which it enters
    float scale = 1;       // its size on the field (the big monsters' is 1.8)
    float radius = 1;      // a mark's radius, world units
    float fill = 1;        // seconds a mark fills before it strikes
    float strike = 0;      // hit points a strike takes from a hero inside a mark
    int marks = 1;         // marks one strike lays: on the hero, then about it
    std::shared_ptr<TransString> displayName;   // over its bar
    std::shared_ptr<TransString> warning;       // the banner before it enters
};
