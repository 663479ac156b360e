// Inferno, the fire explosion evolved (with the attack card): each use bursts `number` rings of
// fire out from the hero, one after another and each wider, every ring burning each monster it
// reaches once; where the hero stood the ground burns on for `duration` seconds, searing what
// stays on it twice a second.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillHits.h"
#include "hero/skills/SkillParts.h"
#include "run/InGameManager.h"

namespace {

constexpr float kRingArt = 1.5f;      // units of radius of the ring's art at scale 1
constexpr float kFirstRing = 1.7f;    // units of reach of the first ring
constexpr float kRingStep = 1.2f;     // each further ring reaches this much farther
constexpr float kRingDelay = 0.16f;   // seconds between two rings
constexpr float kRingShow = 0.35f;    // seconds a ring shows after it burst
constexpr float kBurnReach = 1.4f;    // units of the burning ground's radius
constexpr float kBurnArt = 0.75f;     // units of radius of its art at scale 1
constexpr float kBurnTick = 0.5f;     // seconds between two searings
constexpr float kBurnShare = 0.3f;    // a searing's share of a ring's damage
constexpr int kRings = 9, kGrounds = 4;

class InfernoRing : public engine::Component {
public:
    const char* typeName() const override { return "InfernoRing"; }

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    engine::SpriteRenderer* sr = nullptr;
    float wait = 0, reach = 1, t = 0;
    bool burst = false;

    void set(engine::Vector2 at, float delay, float radius, const UnitData& u, const SkillData& s) {
        ud = &u;
        sd = &s;
        wait = delay;
        reach = radius;
        t = 0;
        burst = false;
        transform().setPosition({at.x, at.y, 0});
        sr->color.a = 0;
    }
    void fixedUpdate() override {
        if (InGameManager::isStop) return;
        t += engine::Time::fixedDeltaTime;
        if (t < wait) return;
        if (!burst) {
            burst = true;
            if (ud && sd) SkillHits::hurtIn(world(), transform().position().xy(), reach, *ud, *sd);
        }
        const float k = std::min((t - wait) / kRingShow, 1.0f);
        const float s = reach / kRingArt * (0.55f + 0.45f * k);
        transform().setLocalScale({s, s, 1});
        sr->color.a = 1 - k * k;
        if (k >= 1) gameObject().setActive(false);
    }
};

class BurningGround : public engine::Component {
public:
    const char* typeName() const override { return "BurningGround"; }

    const UnitData* ud = nullptr;
    SkillData sear;                       // the form's record at a searing's share of its damage
    engine::SpriteRenderer* sr = nullptr;
    float life = 1, t = 0, tick = 0;

    void set(engine::Vector2 at, const UnitData& u, const AutoSkillData& s) {
        ud = &u;
        sear = s;
        sear.adRate = s.adRate * kBurnShare;
        life = std::max(s.duration, 0.5f);
        t = tick = 0;
        transform().setPosition({at.x, at.y, 0});
        const float scale = kBurnReach / kBurnArt;
        transform().setLocalScale({scale, scale, 1});
    }
    void fixedUpdate() override {
        if (InGameManager::isStop) return;
        const float dt = engine::Time::fixedDeltaTime;
        t += dt;
        tick += dt;
        if (tick >= kBurnTick && ud) {
            tick -= kBurnTick;
            SkillHits::hurtIn(world(), transform().position().xy(), kBurnReach, *ud, sear);
        }
        // A flicker, and a fade over its last half second.
        const float flicker = 0.8f + 0.2f * static_cast<float>((static_cast<int>(t * 12) % 3) == 0);
        sr->color.a = flicker * std::clamp((life - t) / 0.5f, 0.0f, 1.0f);
        if (t >= life) gameObject().setActive(false);
    }
};

engine::GameObject* parts(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Inferno) : nullptr;
}

void burst(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = parts(hero);
    if (!root) return;
    const engine::Vector2 at = hero.transform().position().xy();
    for (int i = 0; i < std::max(skill.number, 1); ++i) {
        InfernoRing* ring = SkillParts::firstIdle<InfernoRing>(*root);
        if (!ring) break;
        ring->gameObject().setActive(true);
        ring->set(at, kRingDelay * static_cast<float>(i), kFirstRing + kRingStep * static_cast<float>(i), hero.curHd,
                  skill);
    }
    if (BurningGround* ground = SkillParts::firstIdle<BurningGround>(*root)) {
        ground->gameObject().setActive(true);
        ground->set(at, hero.curHd, skill);
    }
}

AutoSkillKind infernoKind() {
    AutoSkillKind k;
    k.use = burst;
    k.putAway = [](PlayerController& hero) { SkillParts::allAway(parts(hero)); };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Inferno");
        const auto nothingMore = [](auto&, engine::GameObject&) {};   // they hurt by area, with no trigger
        SkillParts::fill<InfernoRing>(stage, root, kRings, "Ring", "field_infernoRing", 13, {1, 0.85f, 0.6f, 1},
                                      nothingMore);
        SkillParts::fill<BurningGround>(stage, root, kGrounds, "BurningGround", "field_burn", 2, {1, 1, 1, 0.85f},
                                        nothingMore);
        return &root;
    };
    k.sound = "inferno";
    k.volume = 0.6f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Inferno", infernoKind());

}  // namespace
