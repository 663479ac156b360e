#pragma once
// An evolution: a weapon at its top level, with its partner passive card owned, grows into its
// evolved form, which the next chest grants in its place.
#include "data/SkillData.h"

struct EvolutionData {
    AutoSkillData::Name name{};                  // the evolved form: an evolved row of autoSkillDatas
    /// The weapon it grows from: an automatic skill, or the blade circle (an upgrade card).
    SkillData::Type fromType = SkillData::Type::AutoSkill;
    AutoSkillData::Name fromSkill{};             // when fromType is AutoSkill
    UpgradeSkillData::Name fromUpgrade{};        // when fromType is UpgradeSkill
    UpgradeSkillData::Name partner{};            // a passive card of upgradeSkillDatas

    bool growsFrom(AutoSkillData::Name skill) const { return fromType == SkillData::Type::AutoSkill && fromSkill == skill; }
    bool growsFrom(UpgradeSkillData::Name card) const {
        return fromType == SkillData::Type::UpgradeSkill && fromUpgrade == card;
    }
};
