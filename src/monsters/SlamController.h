#pragma once
// A boss that walks at the hero and, every `cool` seconds, stops and marks the ground: a ring on
// the hero's spot (and more about it) whose disc fills for `fill` seconds; then it slams, and a
// hero still inside a ring loses `strike` hit points, through the cool-down a touch leaves.
// Left behind, it leaps back to the edge of the view.
#include "monsters/BossController.h"

class SlamController : public BossController {
public:
    const char* typeName() const override { return "SlamController"; }

    // Farther from the hero than this across or up (just out of view), it leaps back in...
    static constexpr float kLeashX = 9, kLeashY = 5.5f;
    // ... to a point this far across or up at most, inside the view, on the side it was.
    static constexpr float kBackX = 6.5f, kBackY = 3.8f;
    static constexpr float kAfterglow = 0.3f;   // seconds the struck rings stay lit
    static constexpr float kAround = 1.7f;      // the other marks lie this many radii from the hero

    void addictiveSetting() override;
    void fixedUpdate() override;
    void onCollisionStay(const engine::Contact& contact) override;

    Phase phase() const override { return phase_; }
    float filled() const override;
    void putMarksAway() override;

private:
    void walk(engine::Vector3 hero, engine::Vector3 self);
    void lay(engine::Vector3 hero);   // the marks, on the hero and about it
    void show(float k);               // the discs at share k of their rings
    void land();                      // the blow

    Phase phase_ = Phase::Walking;
    float clock_ = 0;                 // running seconds in this phase
    int strikes_ = 0;                 // turns the ring of extra marks a little each strike
};
