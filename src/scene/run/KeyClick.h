#pragma once
// A keyboard way through a panel that a tap closes: Space or Enter clicks the Button on the same
// object while that object is shown.
#include "engine/core/Component.h"

class KeyClick : public engine::Component {
public:
    const char* typeName() const override { return "KeyClick"; }
    void update() override;
};
