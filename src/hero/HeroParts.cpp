/*
 * Turns a part's enumerator into an object: the first eight values double as child numbers of the
 * hero, while the two deeper parts are found by asking for their holder first. A child missing
 * anywhere on the way gives null.
 */
#include "hero/HeroParts.h"

#include "engine/core/GameObject.h"

namespace {

engine::GameObject* child(engine::GameObject* o, std::size_t i) {
    return o && o->childCount() > i ? &o->getChild(i) : nullptr;
}

}  // namespace

engine::GameObject* heroPart(engine::GameObject& hero, HeroPart part) {
    switch (part) {
        case HeroPart::Sting: return child(heroPart(hero, HeroPart::StingPivot), 0);
        case HeroPart::HpFill: return child(heroPart(hero, HeroPart::HpBar), 1);
        default: return child(&hero, static_cast<std::size_t>(part));
    }
}

const engine::GameObject* heroPart(const engine::GameObject& hero, HeroPart part) {
    return heroPart(const_cast<engine::GameObject&>(hero), part);
}

// Indexed by the enumerator's value, so the table has to keep the enum's order.
const char* heroPartName(HeroPart part) {
    static const char* const names[] = {"Spawners",      "FirePos",    "Body",  "RushParticle", "BladeRing",
                                        "FireExplosion", "StingPivot", "HpBar", "Sting",        "Fill"};
    return names[static_cast<std::size_t>(part)];
}
