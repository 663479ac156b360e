#include "hero/skills/SlashController.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"
#include <cmath>
#include "data/Pool.h"
#include "hero/PlayerController.h"
#include "run/Kinds.h"

void SlashController::setting(const UnitData& ud_, engine::Vector2 v, const SkillData& sd_) {
    sd = &sd_;
    ud = &ud_;
    const engine::Vector2 n = v.normalized();
    dir = {n.x, n.y, 0};
    /// A full pool hands back a slash still in flight: its new flight gets a whole 2 seconds,
    /// not what was left of the old one.
    if (life_) stopRoutine(life_);
    life_ = startRoutine(fade());
}

engine::Routine SlashController::fade() {
    co_await YieldInstructionCache::WaitForSeconds(2.0f);
    life_ = {};
    gameObject().setActive(false);
}

void SlashController::fixedUpdate() {
    if (InGameManager::isStop) return;
    transform().translate(dir * 0.3f);
}

void SlashController::onTriggerEnter(const engine::Contact& contact) {
    if (!ud || !sd || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

void SlashController::onDisable() { life_ = {}; }   // deactivation ended the fade

// Slash: one slash from the slash pool flies at each of the `number` nearest monsters.
namespace {

void slashAtTheNearest(PlayerController& hero, AutoSkillData& skill) {
    InGameManager* ig = hero.ig;
    const Pool::Objects& targets = Pool::getTartgets(ig->monsterObs, hero.gameObject(), skill.number, hero.aimScratch());
    for (engine::GameObject* target : targets) {
        engine::GameObject* slash = Pool::getRest(ig->slashObs);
        if (!slash) break;
        slash->setActive(true);
        if (hero.firePos) slash->transform().setPosition(hero.firePos->position());
        const engine::Vector2 d = (target->transform().position() - slash->transform().position()).xy();
        slash->transform().setEulerAngles({0, 0, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg});
        if (auto* sc = slash->getComponent<SlashController>()) sc->setting(hero.curHd, d, skill);
    }
}

AutoSkillKind slashKind() {
    AutoSkillKind k;
    k.use = slashAtTheNearest;   // a slash is handed its records at each launch: nothing to grant
    k.putAway = [](PlayerController& hero) {
        if (hero.ig) Pool::setFalseAll(hero.ig->slashObs);
    };
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Slash", slashKind());

}  // namespace
