#include "hero/skills/SlashController.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"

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
