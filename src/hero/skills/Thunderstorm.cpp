/*
 * Strikes monsters in a spreading chain, damages each on the spot and leaves a lingering spark
 * there. The skill's entry finds the storm component through the run's skill root and calls
 * strike, which records each victim in an array that serves both as the queue of monsters still to
 * fork and as the list of those already hit. Segments and sparks are created once and reused;
 * fixedUpdate ages them and switches spent sparks off, which frees them for later strikes. Sparks
 * deal their own damage through trigger contacts while they have life left.
 */
#include "hero/skills/Thunderstorm.h"

#include <algorithm>
#include <span>

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/PlayerController.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void ThunderSpark::onTriggerEnter(const engine::Contact& contact) {
    if (!ud || !sd || life <= 0 || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

Thunderstorm::Thunderstorm() {
    bolt_ = {0.85f, 0.7f, 1, 1};
    thickness_ = 1.8f;
}

int Thunderstorm::strike(PlayerController& hero, const AutoSkillData& skill) {
    InGameManager* ig = hero.ig;
    if (!ig) return 0;
    // The cap is the size of `struck_`, which `hit` writes without a bounds check, so every call
    // to `hit` must first see `struck < most`.
    const int most = std::min(skill.number, kMostStruck);
    const engine::Vector2 from = hero.firePos ? hero.firePos->position().xy() : hero.transform().position().xy();
    int struck = 0;
    // The position is read before the damage is dealt, so bolt and spark both mark where the
    // monster stood when struck.
    auto hit = [&](MonsterController& m, engine::Vector2 source) {
        const engine::Vector2 at = m.transform().position().xy();
        show(source, at);
        struck_[static_cast<std::size_t>(struck++)] = &m.gameObject();
        m.getSkillDamage(hero.curHd, skill);
        leaveSpark(at, hero.curHd, skill);
    };
    // These first bolts count towards `number` too: with 2, just two of up to three targets are
    // hit.
    for (engine::GameObject* o : Pool::getTartgets(ig->monsterObs, hero.gameObject(), kBolts, hero.aimScratch()))
        if (auto* m = o->getComponent<MonsterController>(); m && struck < most) hit(*m, from);
    // Breadth first: every struck monster forks before any of its forks does.
    static thread_local SkillHits::Found near;
    // `next` walks the queue while `hit` appends to it. With `number` 9 and three first strikes,
    // entry 0 adds 3 and 4, entry 1 adds 5 and 6, entry 2 adds 7 and 8, and the storm stops at
    // nine. It ends sooner if `next` catches up with `struck`.
    for (int next = 0; next < struck && struck < most; ++next) {
        const engine::Vector2 at = struck_[static_cast<std::size_t>(next)]->transform().position().xy();
        const int n = SkillHits::monstersIn(world(), at, kLeap, near);
        for (int f = 0; f < kForks && struck < most; ++f) {
            // The span covers this storm's strikes alone, as later slots may hold pointers from an
            // earlier one. It is rebuilt for each fork so the second cannot pick the first's
            // monster from the same search result.
            MonsterController* m = nearestUnstruck(near, n, at, std::span(struck_).first(static_cast<std::size_t>(struck)));
            if (!m) break;
            hit(*m, at);
        }
    }
    return struck;
}

void Thunderstorm::addSpark(ThunderSpark& spark) { sparks_.push_back(&spark); }

void Thunderstorm::leaveSpark(engine::Vector2 at, const UnitData& ud, const SkillData& sd) {
    for (ThunderSpark* s : sparks_) {
        engine::GameObject& o = s->gameObject();
        // An active object means a spark still in use; being switched off is the sole mark of a
        // free one.
        if (o.activeSelf()) continue;
        o.setActive(true);
        o.transform().setPosition({at.x, at.y, 0});
        s->ud = &ud;
        s->sd = &sd;
        s->life = kSparkLife;
        return;
    }   // every spark still crackles: this spot keeps none
}

void Thunderstorm::fixedUpdate() {
    if (InGameManager::isStop) return;
    const float dt = engine::Time::fixedDeltaTime;
    fadeSegments(dt);
    for (ThunderSpark* s : sparks_) {
        engine::GameObject& o = s->gameObject();
        if (!o.activeSelf()) continue;
        s->life -= dt;
        // Spent sparks are switched off before the drawing below, so the fade never sees a life of
        // zero or less.
        if (s->life <= 0) {
            o.setActive(false);
            continue;
        }
        // A crackle: the spark turns and flickers as it dies out.
        o.transform().setEulerAngles({0, 0, s->life * 720});
        // Brightness flips every 0.05 s: a life of 1.17 gives 23 and is bright, 1.12 gives 22 and
        // is dim.
        const bool dim = static_cast<int>(s->life * 20) % 2 == 0;
        // The flicker is scaled down over the last 0.4 s, when three times the life left drops
        // below `kSparkLife`.
        if (s->sprite) s->sprite->color.a = (dim ? 0.55f : 1.0f) * std::min(1.0f, 3 * s->life / kSparkLife);
    }
}

void Thunderstorm::putAway() {
    ChainLightning::putAway();
    for (ThunderSpark* s : sparks_) {
        s->gameObject().setActive(false);
        // Zero life also makes onTriggerEnter ignore the spark until leaveSpark sets it going
        // again.
        s->life = 0;
    }
}

// Thunderstorm: its segments and sparks hang from a root of their own.
namespace {

constexpr int kSegments = 96;
// Fewer than `kMostStruck`, so a very large storm can run out and leave its last spots without a
// spark.
constexpr int kSparks = 40;

// Gives null when the hero has no run or the run has no root for this skill; the callers below
// then do nothing.
Thunderstorm* stormOf(const PlayerController& hero) {
    engine::GameObject* root = hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Thunderstorm) : nullptr;
    return root ? root->getComponent<Thunderstorm>() : nullptr;
}

AutoSkillKind thunderstormKind() {
    AutoSkillKind k;
    k.use = [](PlayerController& hero, AutoSkillData& skill) {
        if (Thunderstorm* t = stormOf(hero)) t->strike(hero, skill);
    };
    k.putAway = [](PlayerController& hero) {
        if (Thunderstorm* t = stormOf(hero)) t->putAway();
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Thunderstorm");
        auto& storm = root.addComponent<Thunderstorm>();
        for (int i = 0; i < kSegments; ++i) {
            engine::GameObject& o = stage.world.createObject("StormSegment", &root, false);
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = stage.sprite("field_storm");
            sr.sortingOrder = 13;
            storm.addSegment(sr);
        }
        // Each spark carries its own trigger circle and is handed to the storm, which alone times
        // it.
        for (int i = 0; i < kSparks; ++i) {
            engine::GameObject& o = stage.world.createObject("StormSpark", &root, false);
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = stage.sprite("field_spark");
            sr.sortingOrder = 12;
            auto& edge = o.addComponent<engine::CircleCollider2D>();
            edge.setRadius(0.5f);
            edge.setTrigger(true);
            auto& spark = o.addComponent<ThunderSpark>();
            spark.sprite = &sr;
            storm.addSpark(spark);
        }
        return &root;
    };
    k.sound = "thunderstorm";
    k.volume = 0.55f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Thunderstorm", thunderstormKind());

}  // namespace
