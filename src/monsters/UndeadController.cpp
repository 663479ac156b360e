/*
 * Keeps an ally near the hero and lets it wear down the monsters it touches. Each step takes the
 * signs from follow, moves by them and then checks the distance to the hero; Flip is not called,
 * so the sprite keeps the facing from setting(). The bar runs beside this in its own coroutine and
 * can lag behind md.hp by up to a second.
 */
#include "monsters/UndeadController.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/ui/Image.h"
#include "run/InGameManager.h"

namespace {
int signOf(float d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }
}

void UndeadController::awake() {
    // The base finds the animator and sprite that setting() uses.
    MonsterController::awake();
    if (gameObject().childCount() > 0 && gameObject().getChild(0).childCount() > 1)
        hpBar = gameObject().getChild(0).getChild(1).getComponent<engine::Image>();
}

void UndeadController::addictiveSetting() {
    // Must run after setting() has filled md: md.hp falls with hits, and the bar needs the full
    // value to divide by.
    maxMd = md.clone();
    // An ally taken over while still in play keeps one bar sequence, not one more per raising.
    if (barLoop_) stopRoutine(barLoop_);
    barLoop_ = startRoutine(updateHp());
}

void UndeadController::follow() {
    if (!target) return;
    const engine::Vector3 p = target->position();
    const engine::Vector3 a = transform().position();
    xKey = signOf(p.x - a.x);
    yKey = signOf(p.y - a.y);
}

void UndeadController::move() {
    if (!target) return;
    const float d = (target->position() - transform().position()).xy().magnitude();
    // At 2 units the ally steps closer; at 1.5 it backs off at the same speed.
    const float way = d > 1.7f ? 1.0f : -1.0f;   // hover at about 1.7 units from the hero
    transform().translate(engine::Vector3(static_cast<float>(xKey), static_cast<float>(yKey), 0) *
                          (way * md.speed * 0.01f));
}

engine::Routine UndeadController::updateHp() {
    for (;;) {
        updateHpBar();
        co_await YieldInstructionCache::WaitForSeconds(1.0f);
    }
}

void UndeadController::updateHpBar() {
    // With 30 of 120 hit points left the fill is 0.25.
    if (hpBar) hpBar->setFillAmount(md.hp / maxMd.hp);
}

void UndeadController::fixedUpdate() {
    if (InGameManager::isStop) return;   // allies ignore canFind
    follow();
    move();
    outScreen();
}

void UndeadController::onCollisionStay(const engine::Contact& contact) {
    if (!contact.compareTag("mon")) return;
    if (auto* monster = contact.otherObject->getComponent<MonsterController>()) monster->getDamage(md);
}
