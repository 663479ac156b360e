#pragma once
// A jewel: experience for the hero on touch, then a draw particle and the coin sound.
#include "monsters/ItemController.h"

class JewelryController : public ItemController {
public:
    const char* typeName() const override { return "JewelryController"; }
    void onTriggerEnter(const engine::Contact& contact) override;
};
