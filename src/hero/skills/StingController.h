#pragma once
// The sting: a burst of `number` stabs, each aimed where the movement stick points as it
// starts. The "attack" animation drives a stab: colliderOn when it starts to hurt, colliderOff
// when it stops, fade when it ends (the next stab, or the end of the burst).
//
/// Switching the collider on begins a fresh contact with every monster in reach, so each stab
/// hurts each monster at most once.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"

namespace engine {
class Animator;
class Collider2D;
class ParticleSystem;
}
class JoyStick;

class StingController : public engine::Component {
public:
    const char* typeName() const override { return "StingController"; }

    const SkillData* sd = nullptr;            // the skill's copy in the run's asd; set when granted
    const UnitData* ud = nullptr;             // the hero's curHd; set when granted
    const JoyStick* js = nullptr;             // the hero's movement stick; set when granted
    engine::Collider2D* cd = nullptr;         // own trigger collider, taken on creation
    engine::ParticleSystem* ps = nullptr;     // on child 0, taken on creation; plays at each stab
    engine::Animator* ani = nullptr;          // own animation component, taken on creation
    int number = 0;                           // stabs left in the burst

    StingController();
    void setting(const UnitData& ud, const JoyStick& js, const SkillData& sd);   // stores the three
    void fade();                              // one stab, or the end of the burst
    void colliderOn();                        // the stab hurts from now: collider on, particles
    void colliderOff();                       // the stab stops hurting
    void setNum();                            // number = sd.number

    void awake() override;
    void onDisable() override;                // a burst cut short leaves no live collider behind
    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"
};
