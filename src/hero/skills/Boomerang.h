#pragma once
// A boomerang: thrown at a monster, it slows to a stop `duration` seconds out, then flies back to
// the hero, faster and faster, and is caught. It cuts every monster it passes, going and coming.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class Boomerang : public engine::Component {
public:
    const char* typeName() const override { return "Boomerang"; }

    static constexpr float kReachPerSecond = 7;   // units out per second of the outward flight
    static constexpr float kCatch = 0.45f;        // units from the hero at which it is caught
    static constexpr float kLongest = 6;          // seconds in the air at most

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    const engine::Transform* thrower = nullptr;   // the hero
    engine::Vector2 dir{};                        // the outward heading, length 1
    float out = 0.5f;                             // seconds of the outward flight
    float t = 0;                                  // seconds since the throw

    void throwAlong(const engine::Transform& hero, engine::Vector2 heading, const UnitData& ud, const AutoSkillData& s);
    bool returning() const { return t >= out; }

    void fixedUpdate() override;   // flies unless the run is paused
    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"
};
