// Inferno: the fire explosion's evolved form. For now it strikes through its weapon's own parts with its own,
// stronger record; a chest grants it once the weapon is at its top with its partner card.
#include "hero/PlayerController.h"
#include "run/Kinds.h"

namespace {

const AutoSkillKind* base() { return AutoSkills::instance().find(AutoSkillData::Name::FireExplosion); }

AutoSkillKind kind() {
    AutoSkillKind k;
    k.grant = [](PlayerController& hero, const AutoSkillData& skill) {
        if (const AutoSkillKind* b = base(); b && b->grant) b->grant(hero, skill);
    };
    k.use = [](PlayerController& hero, AutoSkillData& skill) {
        if (const AutoSkillKind* b = base(); b && b->use) b->use(hero, skill);
    };
    k.putAway = [](PlayerController& hero) {
        if (const AutoSkillKind* b = base(); b && b->putAway) b->putAway(hero);
    };
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Inferno", kind());

}  // namespace
