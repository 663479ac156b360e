#pragma once
// What the hero can gain in a run: automatic skills, upgrades and unique skills.
#include <memory>
#include <vector>

#include "data/Icloneable.h"
#include "data/StatInSkill.h"
#include "data/TransString.h"

struct SkillData {
    enum class Type : int { UpgradeSkill = 0, AutoSkill = 1, UniqueSKill = 2 };

    std::shared_ptr<std::vector<StatInSkill>> stats;   // changes per level; shared by copies, never changed
    int level = 1;                                     // on a run's copy, the level reached
    std::shared_ptr<TransString> displayName;          // card title
    std::shared_ptr<TransString> explain;              // card text of a skill not yet gained
    float adRate = 0;                                  // a hit removes ad x adRate
    int maxLevel = 0;                                  // no longer offered at this level
    int number = 1;                                    // slashes, thrusts, blades, strikes, throws, meteors
    Type type{};

    virtual ~SkillData() = default;
};

struct AutoSkillData : SkillData, Icloneable<AutoSkillData> {
    enum class Name : int { FireExplosion = 0, Slash = 1, Sting = 2, Chain = 3, Boomerang = 4, Aura = 5, Meteor = 6,
                            Inferno = 7, Tempest = 8, Impaler = 9, BladeStorm = 10,
                            Thunderstorm = 11, Cyclone = 12, Sanctuary = 13, Starfall = 14 };

    float time = 0;       // the skill's clock; a newly gained copy starts at `cool`
    Name name{};
    float cool = 0;       // seconds between two uses
    float duration = 0;
    bool evolved = false; // a weapon's evolved form: a chest grants it, no card offers it

    AutoSkillData clone() const override;
};

struct UpgradeSkillData : SkillData, Icloneable<UpgradeSkillData> {
    enum class Name : int { SpeedUp = 0, ExpUp = 1, AdUp = 2, HpUp = 3, ArmorUp = 4, CriticalUp = 5, BulNumUp = 6,
                            PenetrateUp = 7, ExpOptainUp = 8, BladeCircle = 9, Empty = 10 };

    Name name{};

    UpgradeSkillData clone() const override;
};

struct UniqueSKillData : SkillData, Icloneable<UniqueSKillData> {
    enum class Name : int { Rush = 0, Stealth = 1, BigBang = 2, Resurrection = 3 };

    float time = 0;       // charge clock
    float duration = 0;   // seconds that rush and stealth last
    Name name{};
    float cool = 0;       // charge needed before use

    /// Every field but `stats`: no rule reads a unique skill's stats, so the copy has none.
    UniqueSKillData clone() const override;
};
