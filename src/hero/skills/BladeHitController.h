#pragma once
// One blade of the blade circle: a skill hit on every monster it begins to touch, with the
// records of the controller that switched it on.
#include "engine/core/Component.h"

class BladeController;

class BladeHitController : public engine::Component {
public:
    const char* typeName() const override { return "BladeHitController"; }

    const BladeController* bc = nullptr;      // set when the blade is switched on

    void setting(const BladeController& bc);  // stores bc
    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"
};
