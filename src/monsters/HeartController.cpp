/*
 * Turns the hero's touch on a heart into hit points, then puts the heart away with a particle and
 * a sound.
 */
#include "monsters/HeartController.h"

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void HeartController::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.compareTag("player") || !ig) return;   // pickups count during a pause too
    // The record's giveExp serves as the healing here: 10 at a healRate of 1.5 restores 15.
    if (ig->pc) ig->pc->getHp(id.giveExp * ig->boosts.healRate);
    gameObject().setActive(false);
    if (engine::GameObject* fx = Pool::getRest(ig->hDrawParticles)) fx->setActive(true);   // plays where it stands
    ig->aud(Aud::Name::coin);
}

namespace {
[[maybe_unused]] const bool registered = PickupKinds::instance().add("Heart", pickupBehaviour<HeartController>());
}
