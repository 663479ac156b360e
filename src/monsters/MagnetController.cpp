/*
 * Sends the field's jewels to the hero when a magnet is touched. The magnet itself only starts the
 * flights, and each jewel then moves and pays by its own code.
 */
#include "monsters/MagnetController.h"

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "monsters/JewelryController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace {
const ItemData::Type kMagnet = enumAddName<ItemData::Type>("Magnet");

PickupKind magnetKind() {
    PickupKind k = pickupBehaviour<MagnetController>();
    k.sound = "magnet";
    k.volume = 0.5f;
    return k;
}
}  // namespace

int pullJewels(InGameManager& ig) {
    int pulled = 0;
    ig.itemObs.forEachActive([&](std::size_t, engine::GameObject& item) {
        // Other pickups share this pool, so the component picks out the jewels. One already flying
        // is counted too, though pull() leaves it unchanged.
        if (auto* jewel = item.getComponent<JewelryController>()) {
            jewel->pull();
            ++pulled;
        }
    });
    return pulled;
}

void MagnetController::onTriggerEnter(const engine::Contact& contact) {
    if (!contact.compareTag("player") || !ig) return;   // pickups count during a pause too
    gameObject().setActive(false);
    pullJewels(*ig);
    if (engine::GameObject* fx = Pool::getRest(ig->drawParticles)) fx->setActive(true);   // plays where it stands
    // The result of find() is used directly, so the Magnet kind has to be registered, as is done
    // below.
    ig->play(ig->pickupClip(kMagnet), PickupKinds::instance().find(kMagnet)->volume);
}

namespace {
[[maybe_unused]] const bool registered = PickupKinds::instance().add("Magnet", magnetKind());
}
