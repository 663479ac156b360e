#include "hero/Bullet.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"

void Bullet::setting(const HeroData& ud_, engine::Vector2 dir_) {
    ud = &ud_;
    const engine::Vector2 n = dir_.normalized();
    dir = {n.x, n.y, 0};
    /// A spent pool hands back a bullet still in flight: its new flight gets a whole 2 seconds,
    /// not what was left of the old one.
    if (life_) stopRoutine(life_);
    life_ = startRoutine(fade());
    penetrate = ud_.penetrate;
}

engine::Routine Bullet::fade() {
    co_await YieldInstructionCache::WaitForSeconds(2.0f);
    life_ = {};
    gameObject().setActive(false);
}

void Bullet::onDisable() { life_ = {}; }   // deactivation ended the fade

void Bullet::fixedUpdate() {
    if (InGameManager::isStop) return;
    transform().translate(dir * 0.5f);
}

void Bullet::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.compareTag("mon") || !ud) return;   // allies ("creature") are never hurt
    if (auto* monster = contact.otherObject->getComponent<MonsterController>()) monster->getDamage(*ud);
    penetrate -= 1;
    if (penetrate == 0) gameObject().setActive(false);
}
