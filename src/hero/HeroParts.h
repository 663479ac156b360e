#pragma once
// The hero object's parts, named once. The hero's first eight children are its parts in this
// order (the builder makes them so); the last two sit one level deeper. Everything that needs a
// part of the hero asks `heroPart`, never a child number.
#include <cstddef>

namespace engine {
class GameObject;
}

enum class HeroPart : std::size_t {
    Spawners,        // child 0: holder of the spawn points (its children)
    FirePos,         // child 1: where bullets and slashes start
    Body,            // child 2: not used by the logic
    RushParticle,    // child 3: the rush's trail, a particle system whose rate the rush doubles
    BladeRing,       // child 4: carries BladeController; its children are the blades
    FireExplosion,   // child 5: carries FireExplosion, inactive while idle
    StingPivot,      // child 6: turned towards the aim
    HpBar,           // child 7: the hit-point bar, a back (its child 0) and the fill
    Sting,           // the sting pivot's child 0: carries StingController
    HpFill,          // the hit-point bar's child 1: the image PlayerController fills
};

constexpr std::size_t kHeroChildren = 8;   // parts that are the hero's own children

engine::GameObject* heroPart(engine::GameObject& hero, HeroPart part);               // null when the hero lacks it
const engine::GameObject* heroPart(const engine::GameObject& hero, HeroPart part);
const char* heroPartName(HeroPart part);                                            // the object's name: "FirePos"
