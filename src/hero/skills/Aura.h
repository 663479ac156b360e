#pragma once
// The aura: a ring of light about the hero that burns every monster inside it at each tick of
// its clock. Its radius is the skill's `duration` (a unit and a half at first), so its levels
// widen it.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
class Transform;
}

class Aura : public engine::Component {
public:
    const char* typeName() const override { return "Aura"; }

    static constexpr float kArtRadius = 1.5f;   // the ring's art, in units at scale 1
    static constexpr float kFlash = 0.2f;       // seconds a tick brightens the ring

    const UnitData* ud = nullptr;
    const AutoSkillData* sd = nullptr;
    const engine::Transform* hero = nullptr;
    engine::SpriteRenderer* ring = nullptr;     // on this object
    float flash = 0;                            // seconds of brightness left

    void setting(const engine::Transform& hero, const UnitData& ud, const AutoSkillData& sd);
    float radius() const;
    int tick();                                  // hurts what is inside; returns how many

    void fixedUpdate() override;                 // the brightness of the last tick fades
    void update() override;                      // stays on the hero and at its radius
};
