// Tempest, the slash evolved (with the speed card): each use fans `number` wide slashes out from
// the hero, evenly about it, the first along the way the hero walks; each slash cuts every
// monster it passes.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "hero/Handler.h"
#include "hero/JoyStick.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillParts.h"
#include "run/InGameManager.h"

namespace {

constexpr float kSpeed = 13;      // units a second
// At 13 units a second a slash covers about 11 units in this time, which makes the two constants
// together the skill's reach.
constexpr float kLife = 0.85f;    // seconds a slash flies
// The pool is shared by successive uses: slashes still flying from an earlier fan leave fewer for
// the next.
constexpr int kSlashes = 32;

class TempestSlash : public engine::Component {
public:
    const char* typeName() const override { return "TempestSlash"; }

    // Both are borrowed from the hero and the skill, not copied, so they must outlive the flight,
    // and a hit uses their values at the moment of contact.
    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    engine::SpriteRenderer* sr = nullptr;
    engine::Vector2 dir{1, 0};
    float t = 0;

    // Resets age and opacity because a pooled slash comes back with those of its last flight. `sr`
    // must be set before the first launch.
    void launch(engine::Vector3 from, float degrees, const UnitData& u, const SkillData& s) {
        ud = &u;
        sd = &s;
        const float a = degrees * engine::Mathf::Deg2Rad;
        dir = {std::cos(a), std::sin(a)};
        t = 0;
        transform().setPosition({from.x, from.y, 0});
        transform().setEulerAngles({0, 0, degrees});
        sr->color.a = 1;
    }
    void fixedUpdate() override {
        if (InGameManager::isStop) return;
        const float dt = engine::Time::fixedDeltaTime;
        t += dt;
        const engine::Vector3 at = transform().position();
        transform().setPosition({at.x + dir.x * kSpeed * dt, at.y + dir.y * kSpeed * dt, at.z});
        // Scale runs from 1.3 at launch through 1.7 at half life to 2.1 at the end.
        const float s = 1.3f + 0.8f * t / kLife;   // widens as it flies
        transform().setLocalScale({s, s, 1});
        // Full opacity holds for the first two thirds of the flight, until about 0.57 s; the last
        // third fades evenly to nothing.
        sr->color.a = std::min(1.0f, 3 * (kLife - t) / kLife);
        if (t >= kLife) gameObject().setActive(false);
    }
    void onTriggerEnter(const engine::Contact& contact) override { SkillParts::hurtOnContact(contact, ud, sd); }
};

engine::GameObject* slashes(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Tempest) : nullptr;
}

void fanOut(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = slashes(hero);
    if (!root) return;
    // At least one slash flies even when `number` is zero, which also keeps the division below
    // valid.
    const int n = std::max(skill.number, 1);
    const float step = 360.0f / static_cast<float>(n);
    // At rest the stick reads (0, 0): atan2 gives 0, the first slash to the right.
    const engine::Vector3 walk = hero.js && hero.js->moveMent ? hero.js->moveMent->InputDirection : engine::Vector3{};
    // A stick pushed straight up gives 90 degrees, so four slashes leave at 90, 180, 270 and 360.
    const float start = std::atan2(walk.y, walk.x) * engine::Mathf::Rad2Deg;
    const engine::Vector3 from = hero.firePos ? hero.firePos->position() : hero.transform().position();
    for (int i = 0; i < n; ++i) {
        engine::GameObject* o = SkillParts::firstIdle(*root);
        // With no idle slash left the rest of the fan is dropped, leaving a gap in the circle.
        if (!o) return;
        o->setActive(true);
        o->getComponent<TempestSlash>()->launch(from, start + step * static_cast<float>(i), hero.curHd, skill);
    }
}

AutoSkillKind tempestKind() {
    AutoSkillKind k;
    k.use = fanOut;
    k.putAway = [](PlayerController& hero) { SkillParts::allAway(slashes(hero)); };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Tempest");
        SkillParts::fill<TempestSlash>(stage, root, kSlashes, "TempestSlash", "field_tempest", 12, engine::Color::white(),
                                       [](TempestSlash&, engine::GameObject& o) { SkillParts::circleTrigger(o, 0.55f); });
        return &root;
    };
    k.sound = "tempest";
    k.volume = 0.5f;
    return k;
}

// Initialising this constant is what enters the skill in the registry; nothing reads its value.
[[maybe_unused]] const bool registered = AutoSkills::instance().add("Tempest", tempestKind());

}  // namespace
