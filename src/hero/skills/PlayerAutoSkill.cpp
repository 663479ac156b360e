// PlayerController's automatic-skill step and the reset of the skills at a new run. Kept apart
// from the rest of the hero so the skills' part of its physics step reads in one place. What a
// skill does is its kind's (run/Kinds.h), registered beside its component.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "hero/skills/BladeController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void PlayerController::useAutoSkill() {
    if (!ig) return;
    const float dt = world().time().deltaTime;
    for (AutoSkillData& s : ig->asd) {
        s.time += dt;
        if (!(s.time > s.cool)) continue;
        const AutoSkillKind* kind = AutoSkills::instance().find(s.name);
        if (kind && kind->use) kind->use(*this, s);
        if (const engine::AudioClip* own = ig->skillClip(s.name))
            ig->play(own, kind ? kind->volume : 1);
        else
            ig->aud(Aud::Name::skill);
        s.time = 0;
    }
}

/// The skills point at the records of the run that granted them; a new run empties those lists,
/// so nothing of the last run may fire, switch blades or hit with them again.
void PlayerController::putSkillsAway() {
    if (engine::GameObject* ring = heroPart(gameObject(), HeroPart::BladeRing))
        if (auto* bc = ring->getComponent<BladeController>()) bc->reset();
    for (const auto& kind : AutoSkills::instance().entries())
        if (kind.behaviour.putAway) kind.behaviour.putAway(*this);
}
