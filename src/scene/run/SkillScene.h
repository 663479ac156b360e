#pragma once
// The hero's skills as authored: the components, colliders, looks and animations of the blade
// ring, the fire explosion, the sting and the slashes, and the button over
// the unique skill's charge bar. Lives on the scene's skill object for the whole game, because
// the animation controllers it makes are pointed at, never copied.
//
//   sting "attack"   colliderOn 0.05 s, colliderOff 0.18 s, fade at its end (0.25 s)
//   fire "burst"     plays on activation, fade at its end (0.5 s)
//   blade "circle"   an orbit of 1.6 units about the hero, one turn a second, from activation
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
struct Font;
}
class PlayerController;
class RunArt;

class SkillScene : public engine::Component {
public:
    const char* typeName() const override { return "SkillScene"; }

    /// Equips the hero's parts (hero object layout) and the slash pool's children. `uniqueBar` is
    /// the charge bar's back: it becomes the button that sets the unique skill off.
    void build(const RunArt& art, engine::GameObject& hero, engine::GameObject& slashPool,
               engine::GameObject& uniqueBar, PlayerController& pc);

private:
    engine::AnimatorController sting_, fire_, blade_;
};
