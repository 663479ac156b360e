#pragma once
// What a card's level does to the numbers it names: an automatic skill's level changes the skill's
// own copy, an upgrade changes the hero. A stat outside a card's set does nothing there, so the
// content reader refuses a card that names one.
#include "data/StatData.h"

struct AutoSkillData;
struct StatInSkill;
class PlayerController;

namespace StatChanges {

bool changesSkill(StatData::Name name);   // number, duration, cool
bool changesHero(StatData::Name name);    // ad, hp, speed, critical, penetrate, bulNum, exp

/// One stat change of an owned skill's next level, on its run copy.
void applyToSkill(AutoSkillData& skill, const StatInSkill& change);
/// One stat change of an upgrade, on the hero of the run.
void applyToHero(PlayerController& pc, const StatInSkill& change);

}  // namespace StatChanges
