// BladeStorm: the blade circle's evolved form. For now a burst of blades about the hero hurts
// every monster within its reach once at each use.
#include "engine/core/GameObject.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillHits.h"
#include "run/Kinds.h"

namespace {

constexpr float kReach = 2.5f;   // units about the hero

AutoSkillKind kind() {
    AutoSkillKind k;
    k.use = [](PlayerController& hero, AutoSkillData& skill) {
        SkillHits::hurtIn(hero.world(), hero.transform().position().xy(), kReach, hero.curHd, skill);
    };
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("BladeStorm", kind());

}  // namespace
