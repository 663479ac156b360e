#pragma once
// Switches its object off a fixed time after each activation: the placeholder effects of the
// field (hits, deaths, pickups) and the run's title, so pooled effects go back to their pools.
#include "engine/core/Component.h"

class TimedOff : public engine::Component {
public:
    const char* typeName() const override { return "TimedOff"; }

    float seconds = 0.3f;        // game seconds the object stays on

    void onEnable() override;    // starts the countdown again
    engine::Routine countdown();
};
