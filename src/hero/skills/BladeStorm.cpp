// Blade Storm, the blade circle evolved (with the hit-point card): each use sends `number` broad
// blades whirling about the hero on a widening spiral for `duration` seconds, growing as they go;
// each blade cuts every monster it sweeps through.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillParts.h"
#include "run/InGameManager.h"

namespace {

constexpr float kInner = 0.9f;       // units from the hero at the start
constexpr float kOuter = 5.0f;       // and at the end
constexpr float kTurns = 1.6f;       // whole turns about the hero over its flight
constexpr float kSpin = -900;        // degrees a second of each blade about itself
constexpr int kBlades = 24;

class StormBlade : public engine::Component {
public:
    const char* typeName() const override { return "StormBlade"; }

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    const engine::Transform* hero = nullptr;
    engine::SpriteRenderer* sr = nullptr;
    float start = 0, t = 0, life = 2;

    void whirl(const engine::Transform& about, float degrees, float seconds, const UnitData& u, const SkillData& s) {
        hero = &about;
        ud = &u;
        sd = &s;
        start = degrees * engine::Mathf::Deg2Rad;
        life = seconds;
        t = 0;
        place();
    }
    void fixedUpdate() override {
        if (InGameManager::isStop || !hero) return;
        t += engine::Time::fixedDeltaTime;
        if (t >= life) {
            gameObject().setActive(false);
            return;
        }
        place();
    }
    void onTriggerEnter(const engine::Contact& contact) override { SkillParts::hurtOnContact(contact, ud, sd); }

private:
    void place() {
        const float k = t / life;
        const float r = kInner + (kOuter - kInner) * k;
        const float a = start + kTurns * 2 * 3.14159265f * k;
        const engine::Vector3 c = hero->position();
        transform().setPosition({c.x + r * std::cos(a), c.y + r * std::sin(a), 0});
        transform().setEulerAngles({0, 0, t * kSpin});
        const float s = 1.6f + 1.2f * k;
        transform().setLocalScale({s, s, 1});
        sr->color.a = std::min(1.0f, 4 * (1 - k));
    }
};

engine::GameObject* blades(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::BladeStorm) : nullptr;
}

void storm(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = blades(hero);
    if (!root) return;
    const int n = std::max(skill.number, 1);
    const float seconds = std::max(skill.duration, 0.3f);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* o = SkillParts::firstIdle(*root);
        if (!o) return;
        o->setActive(true);
        o->getComponent<StormBlade>()->whirl(hero.transform(), 360.0f * static_cast<float>(i) / static_cast<float>(n),
                                             seconds, hero.curHd, skill);
    }
}

AutoSkillKind stormKind() {
    AutoSkillKind k;
    k.use = storm;
    k.putAway = [](PlayerController& hero) { SkillParts::allAway(blades(hero)); };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("BladeStorm");
        SkillParts::fill<StormBlade>(stage, root, kBlades, "StormBlade", "field_stormBlade", 12, engine::Color::white(),
                                     [](StormBlade&, engine::GameObject& o) { SkillParts::circleTrigger(o, 0.4f); });
        return &root;
    };
    k.sound = "bladeStorm";
    k.volume = 0.5f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("BladeStorm", stormKind());

}  // namespace
