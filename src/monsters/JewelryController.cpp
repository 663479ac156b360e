/*
 * Pays a jewel's experience on the hero's touch and, after pull(), flies it to the hero at a
 * growing speed. The flight only moves the jewel; collecting stays with the contact.
 */
#include "monsters/JewelryController.h"

#include <algorithm>
#include <cmath>

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void JewelryController::pull() {
    // A second magnet must not slow a jewel already in flight back to the starting speed.
    if (pulled()) return;
    pullSpeed = kPullStart;
    keepOnField();
}

void JewelryController::fixedUpdate() {
    if (InGameManager::isStop || !pulled() || !ig || !ig->playerOb) return;
    const engine::Vector3 self = transform().position();
    const engine::Vector3 to = ig->playerOb->transform().position() - self;
    const float left = std::sqrt(to.x * to.x + to.y * to.y);
    // On arrival it lies on the hero, whose touch collects it on the next contact pass.
    if (left <= pullSpeed) transform().setPosition({self.x + to.x, self.y + to.y, self.z});
    else transform().setPosition({self.x + to.x / left * pullSpeed, self.y + to.y / left * pullSpeed, self.z});
    // The steps go 0.15, 0.18, 0.21 and so on, reaching the top of 0.6 after about fifteen.
    pullSpeed = std::min(pullSpeed + kPullGain, kPullTop);
}

void JewelryController::collect() {
    if (!ig) return;
    ig->getExp(id.giveExp);
    gameObject().setActive(false);
    if (engine::GameObject* fx = Pool::getRest(ig->drawParticles)) fx->setActive(true);   // plays where it stands
    ig->aud(Aud::Name::coin);
}

void JewelryController::onTriggerEnter(const engine::Contact& contact) {
    if (contact.compareTag("player")) collect();   // pickups count during a pause too
}

namespace {
[[maybe_unused]] const bool registered = PickupKinds::instance().add("Jewelry", pickupBehaviour<JewelryController>());
}
