// PlayerController's automatic-skill step and the reset of the skills at a new run. Kept apart
// from the rest of the hero so the skills' part of its physics step reads in one place.
#include <cmath>

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "hero/skills/BladeController.h"
#include "hero/skills/FireExplosion.h"
#include "hero/skills/SlashController.h"
#include "hero/skills/StingController.h"
#include "run/InGameManager.h"

void PlayerController::useAutoSkill() {
    if (!ig) return;
    const float dt = world().time().deltaTime;
    engine::GameObject& hero = gameObject();
    for (AutoSkillData& s : ig->asd) {
        s.time += dt;
        if (!(s.time > s.cool)) continue;
        switch (s.name) {
            case AutoSkillData::Name::Sting:
                if (engine::GameObject* sting = heroPart(hero, HeroPart::Sting)) {
                    sting->setActive(true);
                    if (auto* sc = sting->getComponent<StingController>()) {
                        sc->setNum();
                        sc->fade();
                    }
                }
                break;
            case AutoSkillData::Name::Slash: {
                Pool::Objects candidates = Pool::getAllInActive(ig->monsterObs);
                const Pool::Objects targets = Pool::getTartgets(&candidates, hero, s.number);
                for (engine::GameObject* target : targets) {
                    engine::GameObject* slash = Pool::getRest(ig->slashObs);
                    if (!slash) break;
                    slash->setActive(true);
                    if (firePos) slash->transform().setPosition(firePos->position());
                    const engine::Vector2 d = (target->transform().position() - slash->transform().position()).xy();
                    slash->transform().setEulerAngles({0, 0, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg});
                    if (auto* sc = slash->getComponent<SlashController>()) sc->setting(curHd, d, s);
                }
                break;
            }
            case AutoSkillData::Name::FireExplosion:
                if (engine::GameObject* fire = heroPart(hero, HeroPart::FireExplosion)) fire->setActive(true);
                break;
        }
        ig->aud(Aud::Name::skill);
        s.time = 0;
    }
}

/// The skills point at the records of the run that granted them; a new run empties those lists,
/// so nothing of the last run may fire, switch blades or hit with them again.
void PlayerController::putSkillsAway() {
    engine::GameObject& hero = gameObject();
    if (engine::GameObject* ring = heroPart(hero, HeroPart::BladeRing))
        if (auto* bc = ring->getComponent<BladeController>()) bc->reset();
    if (engine::GameObject* fire = heroPart(hero, HeroPart::FireExplosion)) {
        fire->setActive(false);
        if (auto* fe = fire->getComponent<FireExplosion>()) fe->sd = nullptr;
    }
    if (engine::GameObject* sting = heroPart(hero, HeroPart::Sting)) {
        sting->setActive(false);
        if (auto* sc = sting->getComponent<StingController>()) {
            sc->sd = nullptr;
            sc->number = 0;
        }
    }
    if (ig) Pool::setFalseAll(ig->slashObs);
}
