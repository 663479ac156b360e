#pragma once
// Chain lightning: a bolt strikes the nearest monster in view, then leaps to the nearest monster
// not yet struck within reach of the last, `number` strikes in all. Each leap leaves a segment of
// light between the two that fades in a quarter of a second.
#include <array>
#include <span>
#include <vector>

#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "hero/skills/SkillHits.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}
class MonsterController;
class PlayerController;

class ChainLightning : public engine::Component {
public:
    const char* typeName() const override { return "ChainLightning"; }

    static constexpr float kReach = 3.2f;     // units from one struck monster to the next
    static constexpr float kGlow = 0.25f;     // seconds a segment shows
    static constexpr int kMostStrikes = 32;

    /// One chain from the hero's fire position; returns how many monsters it struck.
    int strike(PlayerController& hero, const AutoSkillData& skill);
    void addSegment(engine::SpriteRenderer& segment);   // a pooled segment, off until a leap shows it
    void putAway();                                     // every segment off

    void fixedUpdate() override;   // segments fade unless the run is paused

protected:
    struct Segment {
        engine::SpriteRenderer* sprite;
        float life;
    };
    /// The nearest living monster of the first `n` of `found` that is not among `struck`.
    static MonsterController* nearestUnstruck(const SkillHits::Found& found, int n, engine::Vector2 from,
                                              std::span<const engine::GameObject* const> struck);
    void show(engine::Vector2 from, engine::Vector2 to);   // lights a free segment between the two
    void fadeSegments(float dt);

    std::vector<Segment> segments_;
    engine::Color bolt_{0.75f, 0.95f, 1, 1};
    float thickness_ = 1.4f;   // the segment's scale across the leap

private:
    std::array<const engine::GameObject*, kMostStrikes> struck_{};
};
