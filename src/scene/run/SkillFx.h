#pragma once
// What the unique skills look like beyond what their rules do: afterimages behind a rushing hero,
// a night-blue veil over the field and a pale ring that marks where the see-through hero stands
// while it is hidden, and a white flash over the whole screen with a short shake of the camera
// for the big bang (softer and without the shake when the player asks for calmer effects). It only
// watches the run.
//
// Its object is made after the run manager's, so its late hook runs after the camera has followed
// the hero and the shake is what the frame shows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class SpriteRenderer;
}
class InGameManager;

class SkillFx : public engine::Component {
public:
    const char* typeName() const override { return "SkillFx"; }

    InGameManager* ig = nullptr;
    engine::SpriteRenderer* heroSprite = nullptr;
    std::vector<engine::SpriteRenderer*> ghosts;   // afterimages, reused in turn
    engine::Image* veil = nullptr;                 // full screen, under the gauges
    engine::Image* flash = nullptr;                // full screen, over the gauges
    engine::SpriteRenderer* ring = nullptr;        // under the hidden hero, so the player still finds it

    static constexpr float kGhostEvery = 0.035f;   // seconds between two afterimages
    static constexpr float kGhostLife = 0.4f;      // seconds an afterimage takes to fade
    static constexpr float kGhostAlpha = 0.7f;     // a fresh afterimage
    static constexpr float kFlashSeconds = 0.45f;
    static constexpr float kFlashAlpha = 0.85f;       // at its start
    static constexpr float kCalmFlashAlpha = 0.3f;    // the top of the calmer flash
    static constexpr float kCalmFlashRise = 0.12f;    // seconds the calmer flash takes to reach its top
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr float kShakeUnits = 0.18f;    // the widest swing of the camera
    static constexpr float kVeilAlpha = 0.3f;
    static constexpr float kRingAlpha = 0.7f;      // at the top of its pulse
    static constexpr float kRingScale = 0.32f;     // the ring drawing is a touch disc; this fits it round the hero

    void update() override;
    void lateUpdate() override;
    /// The flash's alpha with `left` of its seconds to go; `calm`: the player asked for calmer effects.
    static float flashAlpha(float left, bool calm);

private:
    static bool calm();
    void watchUse();
    void trail(float dt);
    void fade(float dt);
    void mark(float dt);

    int lastUses_ = 0;
    float sinceGhost_ = 0;
    std::size_t nextGhost_ = 0;
    std::vector<float> ghostAge_;
    float flashLeft_ = 0, shakeLeft_ = 0, shakeClock_ = 0, ringClock_ = 0;
};
