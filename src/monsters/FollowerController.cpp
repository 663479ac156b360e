/*
 * Walks a follower straight at the hero by the same length each physics step and passes its
 * contacts to the shared touch damage. The step turns, walks and checks the distance itself
 * instead of calling move().
 */
#include "monsters/FollowerController.h"

#include "engine/core/GameObject.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void FollowerController::move() {
    if (!target) return;
    const engine::Vector3 self = transform().position();
    transform().setPosition(self + (target->position() - self).normalized() * (md.speed * 0.01f * pace));
}

void FollowerController::fixedUpdate() {
    if (InGameManager::isStop || (ig && !ig->canFind) || !target) return;
    // Flip, move, outScreen, with each position read once: thousands of followers run this.
    const engine::Vector3 hero = target->position();
    engine::Vector3 self = transform().position();
    faceTowards(hero.x, self.x);
    // The direction is normalised, so a speed of 2 at pace 1 gives 0.02 units however far the hero
    // is.
    self = self + (hero - self).normalized() * (md.speed * 0.01f * pace);
    transform().setPosition(self);
    leaveIfFar(self, hero);
}

void FollowerController::onCollisionStay(const engine::Contact& contact) { hurtByTouch(contact); }

namespace {
[[maybe_unused]] const bool registered = MonsterKinds::instance().add("Follower", monsterBehaviour<FollowerController>());
}
