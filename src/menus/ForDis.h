#pragma once
// Lets any object switch itself off (an animation event or a control calls "disappear").
#include "engine/core/Component.h"

class ForDis : public engine::Component {
public:
    const char* typeName() const override { return "ForDis"; }

    ForDis();
    void disappear();             // deactivates its own object
};
