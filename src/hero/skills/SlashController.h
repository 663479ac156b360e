#pragma once
// One slash: launched from the hero's fire position towards a monster, it flies straight at
// 0.3 units a step for 2 seconds and cuts every monster it passes, each once per pass.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SlashController : public engine::Component {
public:
    const char* typeName() const override { return "SlashController"; }

    const SkillData* sd = nullptr;            // the skill's copy in the run's asd (same object)
    const UnitData* ud = nullptr;             // the hero's curHd (same object)
    engine::Vector3 dir{};                    // flight direction, length 1, z = 0

    void setting(const UnitData& ud, engine::Vector2 v, const SkillData& sd);   // launch along v
    engine::Routine fade();                   // 2 s of life, then back into the pool

    void fixedUpdate() override;              // flies unless the run is paused
    void onDisable() override;
    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"

private:
    engine::RoutineHandle life_;              // the running fade
};
