#pragma once
// A basic-attack bullet: flies straight at 0.5 units per running step, lives 2 seconds of game
// time, hurts each monster ("mon") it touches and vanishes after `penetrate` of them.
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Bullet : public engine::Component {
public:
    const char* typeName() const override { return "Bullet"; }

    const HeroData* ud = nullptr;    // the hero's curHd itself, not a copy
    engine::Vector3 dir{};           // unit flight direction, z = 0
    int penetrate = 0;               // hits left; a bullet launched with 0 never counts down to 0

    void setting(const HeroData& ud, engine::Vector2 dir);   // launch an active, placed bullet
    engine::Routine fade();          // the lifetime: 2 seconds, then off

    void fixedUpdate() override;
    void onDisable() override;
    void onTriggerEnter(const engine::Contact& contact) override;

private:
    engine::RoutineHandle life_;     // the running fade
};
