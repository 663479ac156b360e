#pragma once
// A kind with no behaviour of its own: no step, no movement, no contact handling.
#include "monsters/MonsterController.h"

class JumperController : public MonsterController {
public:
    const char* typeName() const override { return "JumperController"; }
};
