#pragma once
// A jewel: experience for the hero on touch, then a draw particle and the coin sound. A magnet's
// pull sends it flying to the hero, where it is collected the same way.
#include "monsters/ItemController.h"

class JewelryController : public ItemController {
public:
    const char* typeName() const override { return "JewelryController"; }

    /// The flight: world units per physics step at the start, the gain per step and the top.
    static constexpr float kPullStart = 0.15f, kPullGain = 0.03f, kPullTop = 0.6f;

    float pullSpeed = 0;   // 0: lying still; else flying to the hero at this many units a step

    void addictiveSetting() override { pullSpeed = 0; }
    /// Starts the flight to the hero; a jewel on its way stays on the field until it arrives.
    void pull();
    bool pulled() const { return pullSpeed > 0; }
    void collect();       // the experience, the particle and the sound; the jewel goes

    void fixedUpdate() override;
    void onTriggerEnter(const engine::Contact& contact) override;
};
