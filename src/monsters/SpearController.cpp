/*
 * Flies a spear from launch to its return to the pool. setting() fixes the attack values and
 * direction and starts the lifetime, fixedUpdate moves the spear, and both a hit and the end of
 * the lifetime finish in putAway.
 */
#include "monsters/SpearController.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "hero/PlayerController.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"

void SpearController::setting(const UnitData& ud_, engine::Vector2 dir_, InGameManager* ig_) {
    ud = ud_;
    const engine::Vector2 n = dir_.normalized();
    dir = {n.x, n.y, 0};
    startRoutine(fade());
    ig = ig_;
}

engine::Routine SpearController::fade() {
    co_await YieldInstructionCache::WaitForSeconds(2.0f);
    putAway();
}

void SpearController::putAway() {
    // A zero direction keeps the spear still when an archer next holds it, as fixedUpdate moves it
    // by dir alone.
    dir = {};
    // Without a pool it stays under its current parent.
    if (ig && ig->spearPool) gameObject().setParent(ig->spearPool, true);
    gameObject().setActive(false);
}

void SpearController::fixedUpdate() {
    if (InGameManager::isStop) return;
    transform().translate(dir * 0.25f);
}

void SpearController::onTriggerEnter(const engine::Contact& contact) {
    if (contact.compareTag("player")) {
        putAway();
        if (auto* pc = contact.otherObject->getComponent<PlayerController>()) pc->getDamage(ud);
    } else if (contact.compareTag("creature")) {
        putAway();
        if (auto* ally = contact.otherObject->getComponent<MonsterController>()) ally->getDamage(ud);
    }
}
