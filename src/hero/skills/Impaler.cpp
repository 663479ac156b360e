// Impaler, the sting evolved (with the piercing card): each use throws `number` golden lances at
// the nearest monsters; a lance bores through everything in its way for `duration` seconds, then
// splits into three smaller lances that fan out and bore on.
#include <algorithm>
#include <cmath>

#include "data/Pool.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillParts.h"
#include "run/InGameManager.h"

namespace {

// With a life of 0.6 seconds a lance covers about 6.6 units.
constexpr float kSpeed = 11;          // units a second
constexpr float kSplitDegrees = 32;   // the outer pieces' turn from the lance's heading
constexpr float kPieceScale = 0.7f;
// Lances and pieces share this pool: a use of 10 lances becomes 30 pieces once they have split,
// leaving 10 idle for the next use.
constexpr int kLances = 40;

// Serves as both the thrown lance and the smaller piece; `splits` tells them apart. Since one
// pooled object may play either part from flight to flight, launch sets the whole flight state
// anew.
class ImpalerLance : public engine::Component {
public:
    const char* typeName() const override { return "ImpalerLance"; }

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    engine::GameObject* pool = nullptr;   // where its pieces come from
    // Must be set before the first launch, which writes its alpha without a check.
    engine::SpriteRenderer* sr = nullptr;
    engine::Vector2 dir{1, 0};
    float t = 0, life = 0.6f, size = 1;
    bool splits = true;

    void launch(engine::Vector2 from, float degrees, float scale, float seconds, bool willSplit, const UnitData& u,
                const SkillData& s) {
        ud = &u;
        sd = &s;
        // `dir` and the drawn turn come from the same angle, so the lance points where it flies:
        // 90 degrees gives (0, 1).
        const float a = degrees * engine::Mathf::Deg2Rad;
        dir = {std::cos(a), std::sin(a)};
        t = 0;
        life = seconds;
        size = scale;
        splits = willSplit;
        transform().setPosition({from.x, from.y, 0});
        transform().setEulerAngles({0, 0, degrees});
        transform().setLocalScale({scale, scale, 1});
        sr->color.a = 1;
    }
    void fixedUpdate() override {
        if (InGameManager::isStop) return;
        const float dt = engine::Time::fixedDeltaTime;
        t += dt;
        const engine::Vector3 at = transform().position();
        transform().setPosition({at.x + dir.x * kSpeed * dt, at.y + dir.y * kSpeed * dt, at.z});
        if (t < life) return;
        // Split before switching off: while this lance is active, firstIdle passes over it. Were
        // it idle already, it could be relaunched as its own piece, changing `size` and `life` for
        // the pieces still to come. They start from `at`, the position before this step's move.
        if (splits && pool && ud && sd) split(at.xy());
        gameObject().setActive(false);
    }
    // Contact does not end the flight; the lance goes on through the monster until its time is up.
    void onTriggerEnter(const engine::Contact& contact) override { SkillParts::hurtOnContact(contact, ud, sd); }

private:
    void split(engine::Vector2 at) {
        const float heading = std::atan2(dir.y, dir.x) * engine::Mathf::Rad2Deg;
        // A lance heading 90 degrees gives pieces at 58, 90 and 122. If the pool runs dry, the
        // later ones in this order are missing.
        for (float turn : {-kSplitDegrees, 0.0f, kSplitDegrees}) {
            engine::GameObject* o = SkillParts::firstIdle(*pool);
            if (!o) return;
            o->setActive(true);
            // A lance of size 1 and life 0.6 gives pieces of size 0.7 that last 0.42 seconds.
            // Passing false stops them from splitting in turn, which would triple their number
            // each time.
            o->getComponent<ImpalerLance>()->launch(at, heading + turn, size * kPieceScale, life * 0.7f, false, *ud, *sd);
        }
    }
};

engine::GameObject* lances(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Impaler) : nullptr;
}

void impale(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = lances(hero);
    if (!root) return;
    const engine::Vector2 from = hero.transform().position().xy();
    // Aims at one monster even when `number` is 0 or less; with no targets nothing is thrown.
    const Pool::Objects& targets =
        Pool::getTartgets(hero.ig->monsterObs, hero.gameObject(), std::max(skill.number, 1), hero.aimScratch());
    // The floor gives a lance some flight before it splits, even with a duration of 0.
    const float seconds = std::max(skill.duration, 0.2f);
    for (engine::GameObject* target : targets) {
        engine::GameObject* o = SkillParts::firstIdle(*root);
        if (!o) return;
        const engine::Vector2 d = target->transform().position().xy() - from;
        o->setActive(true);
        // launch takes degrees, so the angle from atan2 is converted.
        o->getComponent<ImpalerLance>()->launch(from, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg, 1, seconds, true,
                                                hero.curHd, skill);
    }
}

AutoSkillKind impalerKind() {
    AutoSkillKind k;
    k.use = impale;
    k.putAway = [](PlayerController& hero) { SkillParts::allAway(lances(hero)); };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Impaler");
        SkillParts::fill<ImpalerLance>(stage, root, kLances, "Lance", "field_lance", 12, engine::Color::white(),
                                       [&root](ImpalerLance& lance, engine::GameObject& o) {
                                           // Lets each lance draw its pieces from the pool it
                                           // belongs to.
                                           lance.pool = &root;
                                           auto& shaft = o.addComponent<engine::BoxCollider2D>();   // from its butt
                                           shaft.setSize({2.1f, 0.35f});
                                           // Half the length of 2.1, so the box reaches from 0 to
                                           // 2.1 ahead of the lance's position, and the lance
                                           // turns about its butt.
                                           shaft.setOffset({1.05f, 0});
                                           shaft.setTrigger(true);
                                       });
        return &root;
    };
    k.sound = "impaler";
    k.volume = 0.5f;
    return k;
}

// Set during static initialization, which adds the kind under its name; nothing here reads the
// value.
[[maybe_unused]] const bool registered = AutoSkills::instance().add("Impaler", impalerKind());

}  // namespace
