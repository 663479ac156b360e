#include "hero/skills/BladeController.h"

#include "data/Pool.h"
#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "hero/skills/BladeHitController.h"

BladeController::BladeController() {
    publish("updateInfo", [this] { updateInfo(); });
    publish("clear", [this] { clear(); });
}

void BladeController::awake() { blades.reserve(gameObject().childCount()); }

void BladeController::addictiveSetting(const UpgradeSkillData& us_, const UnitData& ud_) {
    aniSecond = 0.8f;
    const Pool::Objects& ring = gameObject().children();
    blades.assign(ring.begin(), ring.end());   // Pool::getList, into the list's own storage
    us = &us_;
    ud = &ud_;
    startRoutine(setActiveBlades());
}

void BladeController::updateInfo() {
    if (!us) return;
    startRoutine(setActiveBlades());
}

void BladeController::clear() {
    for (engine::GameObject* b : blades) {
        b->transform().setPosition({0, 2.5f, 0});
        b->setActive(false);
    }
}

void BladeController::reset() {
    stopAllRoutines();
    clear();
    us = nullptr;
    ud = nullptr;
}

/// A sequence started while an earlier one still waits leaves it running: both switch blades
/// until each ends, as a card taken twice in quick succession would.
engine::Routine BladeController::setActiveBlades() {
    clear();
    const float interval = aniSecond / static_cast<float>(us->number - 1);
    for (std::size_t i = 0; i < blades.size(); ++i) {
        if (static_cast<int>(i) < us->number) {   // read afresh: a card may raise it meanwhile
            blades[i]->setActive(true);
            if (auto* hit = blades[i]->getComponent<BladeHitController>()) hit->bc = this;
        } else {
            blades[i]->setActive(false);
        }
        co_await YieldInstructionCache::WaitForSeconds(interval);
    }
}

int BladeController::bladesOut() const {
    int n = 0;
    for (const engine::GameObject* b : blades) n += b->activeSelf() ? 1 : 0;
    return n;
}
