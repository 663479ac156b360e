#pragma once
// Sanctuary, the aura's evolved form: a wider ring of light about the hero that swells and shrinks
// on a slow beat. Each tick of its clock sends a wave out from the hero, burns every monster inside
// the ring and slows it to `kSlow` of its pace until the next tick.
#include <array>

#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "hero/skills/SkillHits.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}

class Sanctuary : public engine::Component {
public:
    const char* typeName() const override { return "Sanctuary"; }

    static constexpr float kArtRadius = 1.5f;   // the ring's art, in units at scale 1
    static constexpr float kSwell = 0.25f;      // the beat widens and narrows the ring by this share
    static constexpr float kBeat = 1.6f;        // seconds of one swell and shrink
    static constexpr float kWave = 0.4f;        // seconds a tick's wave takes to reach the ring
    static constexpr float kSlow = 0.7f;        // the pace of a monster inside

    const UnitData* ud = nullptr;
    const AutoSkillData* sd = nullptr;
    const engine::Transform* hero = nullptr;
    engine::SpriteRenderer* ring = nullptr;     // on this object
    engine::SpriteRenderer* wave = nullptr;     // its child
    float beat = 0;                             // seconds into the beat
    float waveAge = kWave;                      // seconds since the last tick's wave left

    void setting(const engine::Transform& hero, const UnitData& ud, const AutoSkillData& sd);
    float radius() const;                       // `duration` at the middle of the beat
    int tick();                                 // hurts and slows what is inside; returns how many
    void release();                             // whoever it slowed walks at full pace again

    void fixedUpdate() override;                // the beat and the wave go on unless the run is paused
    void update() override;                     // stays on the hero, at its radius

private:
    SkillHits::Found inside_{};
    // By object, not by behaviour: a pooled monster's behaviour may be renewed before the next tick.
    std::array<engine::GameObject*, SkillHits::kMostFound> slowed_{};
    int slowedCount_ = 0;
};
