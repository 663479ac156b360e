/*
 * Copies skill records; shared pointers are copied as pointers, so texts stay shared.
 */
#include "data/SkillData.h"

AutoSkillData AutoSkillData::clone() const { return *this; }
UpgradeSkillData UpgradeSkillData::clone() const { return *this; }

UniqueSKillData UniqueSKillData::clone() const {
    UniqueSKillData copy = *this;
    copy.stats.reset();
    return copy;
}
