/*
 * Makes a spear thrust several times towards the stick's direction and hurts the monsters its
 * trigger begins to touch. The grant stores the records through setting; a use turns the spear on,
 * loads the count with setNum and calls fade for the first thrust. Each further thrust takes
 * another call of fade, which is published by name together with the switches for the collider.
 * Once the count is used up, the next fade turns the spear off.
 */
#include "hero/skills/StingController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "hero/Animation.h"
#include "hero/Handler.h"
#include "hero/JoyStick.h"
#include "monsters/MonsterController.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "run/Kinds.h"

StingController::StingController() {
    publish("fade", [this] { fade(); });
    publish("colliderOn", [this] { colliderOn(); });
    publish("colliderOff", [this] { colliderOff(); });
    publish("setNum", [this] { setNum(); });
}

void StingController::awake() {
    ani = findAnimator(gameObject());
    if (gameObject().childCount() > 0) ps = gameObject().getChild(0).getComponent<engine::ParticleSystem>();
    cd = gameObject().getComponent<engine::Collider2D>();
}

// A spear turned off in the middle of a thrust would otherwise keep its collider enabled for its
// next use.
void StingController::onDisable() { colliderOff(); }

void StingController::setting(const UnitData& ud_, const JoyStick& js_, const SkillData& sd_) {
    ud = &ud_;
    js = &js_;
    sd = &sd_;
}

// With a number of 2, the first two calls thrust and leave 1 and then 0; the third finds 0 and
// turns the spear off. The direction is read anew for each thrust, so the hero can turn between
// them.
void StingController::fade() {
    if (number <= 0) {
        gameObject().setActive(false);
        return;
    }
    // At rest the stick reads (0, 0): atan2 gives 0, a stab to the right.
    const engine::Vector3 d = js && js->moveMent ? js->moveMent->InputDirection : engine::Vector3{};
    const float a = std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
    // The pivot is turned and not the spear, which swings round with it as its child.
    if (engine::GameObject* pivot = gameObject().parent()) pivot->transform().setEulerAngles({0, 0, a});
    fireTrigger(ani, "attack");
    number -= 1;
}

void StingController::colliderOn() {
    if (cd) cd->setEnabled(true);
    if (ps) ps->play();
}

void StingController::colliderOff() {
    if (cd) cd->setEnabled(false);
}

// Without a record the count is 0, so the fade that follows puts the spear away without a thrust.
void StingController::setNum() { number = sd ? sd->number : 0; }

void StingController::onTriggerEnter(const engine::Contact& contact) {
    if (!ud || !sd || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

// Sting: the spear on the hero's sting pivot thrusts `number` times towards the aim.
namespace {

StingController* sting(PlayerController& hero) {
    engine::GameObject* part = heroPart(hero.gameObject(), HeroPart::Sting);
    return part ? part->getComponent<StingController>() : nullptr;
}

AutoSkillKind stingKind() {
    AutoSkillKind k;
    k.grant = [](PlayerController& hero, const AutoSkillData& skill) {
        // setting takes the joystick by reference, so a hero without one gets no records and the
        // spear stays harmless.
        if (StingController* sc = sting(hero); sc && hero.js) sc->setting(hero.curHd, *hero.js, skill);
    };
    k.use = [](PlayerController& hero, AutoSkillData&) {
        engine::GameObject* part = heroPart(hero.gameObject(), HeroPart::Sting);
        if (!part) return;
        part->setActive(true);
        if (StingController* sc = sting(hero)) {
            // Must come before fade, which would otherwise see the 0 left by the last use and turn
            // the spear off at once.
            sc->setNum();
            sc->fade();
        }
    };
    k.putAway = [](PlayerController& hero) {
        if (engine::GameObject* part = heroPart(hero.gameObject(), HeroPart::Sting)) part->setActive(false);
        if (StingController* sc = sting(hero)) {
            // Clearing the record makes setNum load 0 and onTriggerEnter ignore contacts until a
            // new grant.
            sc->sd = nullptr;
            sc->number = 0;
        }
    };
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Sting", stingKind());

}  // namespace
