#pragma once
// A touch dot: shrinks to half its size in five steps, grows back in five (0.03 s apart) and
// switches itself off, about 0.3 s after the touch.
#include "engine/core/Component.h"
#include "engine/sequence/Routine.h"

class DotScript : public engine::Component {
public:
    const char* typeName() const override { return "DotScript"; }

    DotScript();
    void touch();                 // starts touchDot
    engine::Routine touchDot();
};
