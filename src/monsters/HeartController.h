#pragma once
// A heart: hit points back for the hero on touch, then a heart particle and the coin sound.
#include "monsters/ItemController.h"

class HeartController : public ItemController {
public:
    const char* typeName() const override { return "HeartController"; }
    void onTriggerEnter(const engine::Contact& contact) override;
};
