#include "monsters/FollowerController.h"

#include "engine/core/GameObject.h"
#include "run/InGameManager.h"

void FollowerController::move() {
    if (!target) return;
    const engine::Vector3 to = (target->position() - transform().position()).normalized();
    transform().translate(to * (md.speed * 0.01f));
}

void FollowerController::fixedUpdate() {
    if (InGameManager::isStop || (ig && !ig->canFind)) return;
    Flip();
    move();
    outScreen();
}

void FollowerController::onCollisionStay(const engine::Contact& contact) { hurtByTouch(contact); }
