/*
 * Null-tolerant helpers through which game code reaches an object's animator and particle system.
 */
#include "hero/Animation.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"

engine::Animator* findAnimator(const engine::GameObject& object) { return object.getComponent<engine::Animator>(); }

void setAnimatorController(engine::Animator* ani, const engine::AnimatorController* rc) {
    if (ani && rc) ani->setController(rc);
}

void fireTrigger(engine::Animator* ani, std::string_view trigger) {
    if (ani) ani->setTrigger(trigger);
}

// Multiplies the current rate, so calls compound: 2 twice gives four times the rate, 0.5 undoes
// one 2, and nothing undoes 0.
void scaleEmissionRate(engine::GameObject& object, float factor) {
    if (auto* ps = object.getComponent<engine::ParticleSystem>()) ps->setEmissionRate(ps->emissionRate() * factor);
}
