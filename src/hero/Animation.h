#pragma once
// What the run asks of the animation module: find a unit's animation component, give it the
// controller authored for the unit, fire a named trigger; and scale a particle effect's emission rate (the rush doubles it).
/// Kept in one place so the hero, the monsters and the pickups speak to the animator alike;
/// a missing component (an object authored without one) is simply skipped.
#include <string_view>

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
}

engine::Animator* findAnimator(const engine::GameObject& object);   // the object's own, or null

void setAnimatorController(engine::Animator* ani, const engine::AnimatorController* rc);
void fireTrigger(engine::Animator* ani, std::string_view trigger);
void scaleEmissionRate(engine::GameObject& object, float factor);   // its particle system's rate over time
