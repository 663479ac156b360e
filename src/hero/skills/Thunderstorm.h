#pragma once
// Thunderstorm, the chain's evolved form: bolts leave the hero for the three nearest monsters,
// and every monster struck forks the bolt on to the two nearest not yet struck within reach,
// until `number` strikes. Each struck spot keeps a spark for a while that shocks whatever touches it.
#include <array>
#include <vector>

#include "hero/skills/ChainLightning.h"

namespace engine {
struct Contact;
}

class ThunderSpark : public engine::Component {
public:
    const char* typeName() const override { return "ThunderSpark"; }

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    engine::SpriteRenderer* sprite = nullptr;   // on this object
    float life = 0;                             // seconds left

    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"
};

class Thunderstorm : public ChainLightning {
public:
    const char* typeName() const override { return "Thunderstorm"; }

    static constexpr float kLeap = 3.6f;        // units from one struck monster to the next
    static constexpr int kBolts = 3;            // bolts from the hero
    static constexpr int kForks = 2;            // leaps from each struck monster
    static constexpr int kMostStruck = 64;
    static constexpr float kSparkLife = 1.2f;   // seconds a spark stays

    Thunderstorm();

    /// One storm from the hero's fire position; returns how many monsters it struck.
    int strike(PlayerController& hero, const AutoSkillData& skill);
    void addSpark(ThunderSpark& spark);   // a pooled spark, off until a strike leaves it
    void putAway();                       // every segment and spark off

    void fixedUpdate() override;          // segments fade and sparks die out unless the run is paused

private:
    void leaveSpark(engine::Vector2 at, const UnitData& ud, const SkillData& sd);

    std::vector<ThunderSpark*> sparks_;
    std::array<const engine::GameObject*, kMostStruck> struck_{};
};
