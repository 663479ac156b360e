#include "monsters/JewelryController.h"

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void JewelryController::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.compareTag("player") || !ig) return;   // pickups count during a pause too
    ig->getExp(id.giveExp);
    gameObject().setActive(false);
    if (engine::GameObject* fx = Pool::getRest(ig->drawParticles)) fx->setActive(true);   // plays where it stands
    ig->aud(Aud::Name::coin);
}

namespace {
[[maybe_unused]] const bool registered = PickupKinds::instance().add("Jewelry", pickupBehaviour<JewelryController>());
}
