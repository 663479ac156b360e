#pragma once
// Walks straight at the hero and hurts it, or an undead ally, by touch.
#include "monsters/MonsterController.h"

class FollowerController : public MonsterController {
public:
    const char* typeName() const override { return "FollowerController"; }

    void move();                              // one step towards the hero, normalised
    void fixedUpdate() override;
    void onCollisionStay(const engine::Contact& contact) override;
};
