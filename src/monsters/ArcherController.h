#pragma once
// Walks up to the hero (unnormalised steps by the signs xKey, yKey) and, within 6 units,
// stands and throws spears on its reload clock (md.time).
#include "monsters/MonsterController.h"

class ArcherController : public MonsterController {
public:
    enum class State : int { Run = 0, Attack = 1 };

    const char* typeName() const override { return "ArcherController"; }

    int xKey = 0;                             // sign of (hero x - archer x)
    int yKey = 0;                             // sign of (hero y - archer y)
    State curState = State::Run;              // chosen in the latest step
    State previousState = State::Run;         // last recorded (only on a throw while attacking)

    void addictiveSetting() override;         // "run", reload clock at 0
    void follow();                            // xKey, yKey towards the hero
    void move();                              // run or attack
    engine::Routine attackReady();            // the throw: 0.5 s wind-up, aim, 0.3 s, launch

    void fixedUpdate() override;
    void onCollisionStay(const engine::Contact& contact) override;
};
