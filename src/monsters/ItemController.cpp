/*
 * Gives a pickup its record and look and starts the routine that switches it off after 15 seconds,
 * unless keepOnField() stops it first.
 */
#include "monsters/ItemController.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "hero/Animation.h"

void ItemController::awake() { ani = findAnimator(gameObject()); }

void ItemController::setting(const ItemData& id_, InGameManager* ig_, const engine::AnimatorController* rc) {
    id = id_;
    setAnimatorController(ani, rc);
    ig = ig_;
    fading_ = startRoutine(fade());
}

void ItemController::keepOnField() {
    if (fading_) stopRoutine(fading_);
    // The emptied handle makes a repeated call skip the stop.
    fading_ = {};
}

engine::Routine ItemController::fade() {
    co_await YieldInstructionCache::WaitForSeconds(15.0f);
    gameObject().setActive(false);
}
