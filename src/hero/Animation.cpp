#include "hero/Animation.h"

#include "engine/core/GameObject.h"

#if __has_include("engine/anim/Animator.h")
#include "engine/anim/Animator.h"
#define HORDELINE_HAS_ANIMATOR 1
#endif
#if __has_include("engine/anim/ParticleSystem.h")
#include "engine/anim/ParticleSystem.h"
#define HORDELINE_HAS_PARTICLES 1
#endif

engine::Animator* findAnimator(const engine::GameObject& object) {
#ifdef HORDELINE_HAS_ANIMATOR
    return object.getComponent<engine::Animator>();
#else
    (void)object;
    return nullptr;
#endif
}

void setAnimatorController(engine::Animator* ani, const engine::AnimatorController* rc) {
#ifdef HORDELINE_HAS_ANIMATOR
    if (ani && rc) ani->setController(rc);
#else
    (void)ani;
    (void)rc;
#endif
}

void fireTrigger(engine::Animator* ani, std::string_view trigger) {
#ifdef HORDELINE_HAS_ANIMATOR
    if (ani) ani->setTrigger(trigger);
#else
    (void)ani;
    (void)trigger;
#endif
}

void scaleEmissionRate(engine::GameObject& object, float factor) {
#ifdef HORDELINE_HAS_PARTICLES
    if (auto* ps = object.getComponent<engine::ParticleSystem>()) ps->setEmissionRate(ps->emissionRate() * factor);
#else
    (void)object;
    (void)factor;
#endif
}
