#pragma once
// An archer's spear: flies 0.25 units per running step for at most 2 seconds and hurts the
// hero or an undead ally on first touch; then goes back, inactive, under the spear pool.
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class InGameManager;

class SpearController : public engine::Component {
public:
    const char* typeName() const override { return "SpearController"; }

    /// The thrower's attack values, copied at launch: the archer's component may be replaced
    /// (its object reused as another monster) while the spear still flies.
    UnitData ud;
    engine::Vector3 dir{};                    // unit flight direction; zero when put away
    InGameManager* ig = nullptr;

    void setting(const UnitData& ud, engine::Vector2 dir, InGameManager* ig);   // launch
    engine::Routine fade();                   // the lifetime: 2 seconds, then put away
    void putAway();                           // back under the spear pool, still, inactive

    void fixedUpdate() override;
    void onTriggerEnter(const engine::Contact& contact) override;
};
