#pragma once
// Cyclone, the boomerang's evolved form: `number` blades leave the hero together, evenly around
// it, the first at the nearest monster; they turn about the hero as they spiral out to a ring
// `kRadius` wide and back in over `duration` seconds, cutting every monster they pass. The ring
// goes where the hero goes.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class Cyclone : public engine::Component {
public:
    const char* typeName() const override { return "Cyclone"; }

    static constexpr float kRadius = 4.5f;   // units from the hero at the widest
    static constexpr float kTurns = 1.25f;   // turns about the hero in one flight

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    const engine::Transform* hero = nullptr;
    float angle = 0;                         // radians about the hero at the throw
    float flight = 2;                        // seconds out and back
    float t = 0;                             // seconds since the throw

    void launch(const engine::Transform& hero, float angle, const UnitData& ud, const AutoSkillData& s);
    float reach() const;                     // units from the hero now

    void fixedUpdate() override;             // flies unless the run is paused
    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"

private:
    void place();
};
