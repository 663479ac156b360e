#pragma once
// The hero's undead ally (tag "creature"): hovers about 1.7 units from the hero, hurts every
// monster it touches on every step of contact, and shows its hit points on a bar.
#include "monsters/MonsterController.h"

namespace engine {
class Image;
}

class UndeadController : public MonsterController {
public:
    const char* typeName() const override { return "UndeadController"; }

    int xKey = 0;                             // sign of (hero x - ally x)
    int yKey = 0;                             // sign of (hero y - ally y)
    engine::Image* hpBar = nullptr;           // image on child 1 of child 0, taken on creation
    MonsterData maxMd;                        // the record as raised: its hp is the full hit points

    void addictiveSetting() override;         // keeps maxMd, starts the bar
    void follow();                            // xKey, yKey towards the hero
    void move();                              // towards the hero beyond 1.7, away within
    engine::Routine updateHp();               // the bar, once a second, for ever
    void updateHpBar();                       // bar = md.hp / maxMd.hp

    void awake() override;
    void fixedUpdate() override;
    void onCollisionStay(const engine::Contact& contact) override;

private:
    engine::RoutineHandle barLoop_;           // the running updateHp
};
