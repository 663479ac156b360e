/*
 * Drops rocks from a pool on the most crowded places in view and burns what stands there when they
 * land. The kind registered at the end gets its spots from MeteorAim::densest and hands each to an
 * idle meteor through dropAt, which keeps pointers to the hero's data and the skill's record. From
 * then on fixedUpdate feeds advance, which takes the meteor through its fall, the landing step and
 * the fading blast, then turns it off and so makes it idle again. A meteor needs the three drawn
 * parts that makeMeteor wires up before it can be dropped.
 */
#include "hero/skills/Meteor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillHits.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

void Meteor::dropAt(engine::Vector2 spot, const UnitData& ud_, const AutoSkillData& s, float delay) {
    ud = &ud_;
    sd = &s;
    // The floor keeps the division by drop in advance away from zero: a duration of 0 gives a fall
    // of 0.1 seconds.
    drop = std::max(s.duration, 0.1f);
    // A negative delay counts as none, so fall is never shorter than drop. A duration of 0.7 with
    // a delay of 0.3 lands the rock after 1 second.
    fall = drop + std::max(delay, 0.0f);
    t = 0;
    transform().setPosition({spot.x, spot.y, 0});
    mark->gameObject().setActive(true);
    rock->gameObject().setActive(true);
    blast->gameObject().setActive(false);
    advance(0);   // drawn at once, not a step late
}

void Meteor::fixedUpdate() {
    if (!InGameManager::isStop) advance(engine::Time::fixedDeltaTime);
}

void Meteor::advance(float dt) {
    t += dt;
    if (!landed()) {
        const float k = t / fall;
        const float s = 0.35f + 0.65f * k;
        mark->transform().setLocalScale({s, s, 1});
        mark->color.a = 0.45f + 0.55f * k;
        // Above 1 while the delay lasts: with drop 0.5 and fall 1, up starts at 2, so the rock
        // begins 14 units high and passes 7 at t = 0.5. Dividing by drop and not by fall is what
        // keeps the speed the same whatever the delay.
        const float up = (fall - t) / drop;   // in falls of kDrop still ahead
        rock->transform().setLocalPosition({kDrop * 0.4f * up, kDrop * up, 0});
        return;
    }
    // The rock's active flag doubles as the marker of a landing not yet dealt with. Turning it off
    // here limits the damage to one hit; later steps go straight to the fade.
    if (rock->gameObject().activeSelf()) {   // the landing step
        rock->gameObject().setActive(false);
        mark->gameObject().setActive(false);
        blast->gameObject().setActive(true);
        if (ud && sd) SkillHits::hurtIn(world(), transform().position().xy(), blastRadius, *ud, *sd);
    }
    const float left = fall + kBurn - t;
    blast->color.a = std::clamp(left / kBurn, 0.0f, 1.0f);
    // left runs from kBurn down to 0, so the scale goes from blastRadius to 1.2 times it: 1.5
    // grows to 1.8. The hit above used the plain radius.
    const float s = blastRadius * (1.2f - 0.2f * left / kBurn);
    blast->transform().setLocalScale({s, s, 1});
    // Comes after the landing step, so even a step long enough to pass the whole burn deals its
    // damage before the meteor goes idle.
    if (left <= 0) gameObject().setActive(false);
}

namespace MeteorAim {

// One pass counts the monsters in view to fix the stride, a second takes samples and counts the
// crowd around each, then the best samples are picked one by one. However large the crowd, at most
// kSamples circle queries are made. Each spot is the position of a monster, not a point between
// several.
int densest(InGameManager& ig, engine::Vector2 hero, int count, std::array<engine::Vector2, 16>& out) {
    constexpr int kSamples = 48;   // monsters tried as centres, spread over the crowd
    constexpr float kViewX = 8, kViewY = 5;
    count = std::min<int>(count, static_cast<int>(out.size()));
    static thread_local std::array<engine::Vector2, kSamples> samples;
    static thread_local std::array<int, kSamples> crowd;
    static thread_local SkillHits::Found found;
    // Every monster in view, then every stride-th of them as a candidate centre.
    int inView = 0;
    for (const engine::GameObject* m : ig.monsterObs) {
        if (!m->activeSelf()) continue;
        const engine::Vector2 p = m->transform().position().xy() - hero;
        inView += std::abs(p.x) < kViewX && std::abs(p.y) < kViewY;
    }
    if (inView == 0) return 0;
    // Rounded up so that the samples fit: 48 in view give a stride of 1, 49 give 2 and so 25
    // samples, 100 give 3 and 34 samples.
    const int stride = std::max(1, (inView + kSamples - 1) / kSamples);
    int seen = 0, n = 0;
    for (const engine::GameObject* m : ig.monsterObs) {
        if (!m->activeSelf() || n >= kSamples) continue;
        const engine::Vector2 at = m->transform().position().xy();
        const engine::Vector2 p = at - hero;
        if (!(std::abs(p.x) < kViewX && std::abs(p.y) < kViewY)) continue;
        if (seen++ % stride) continue;
        samples[static_cast<std::size_t>(n)] = at;
        crowd[static_cast<std::size_t>(n++)] = SkillHits::monstersIn(ig.world(), at, Meteor::kBlast, found);
    }
    int spots = 0;
    for (; spots < count; ++spots) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            bool apart = true;
            for (int k = 0; k < spots && apart; ++k)
                apart = (samples[static_cast<std::size_t>(i)] - out[static_cast<std::size_t>(k)]).magnitude() > 2 * Meteor::kBlast;
            // The strict comparison keeps the earlier sample on a tie. A sample already chosen
            // lies at distance 0 from its own spot, so it fails the test for apart and cannot be
            // picked twice.
            if (apart && (best < 0 || crowd[static_cast<std::size_t>(i)] > crowd[static_cast<std::size_t>(best)])) best = i;
        }
        // Every sample left lies within two blasts of a chosen spot, so fewer spots than asked
        // come back.
        if (best < 0) break;
        out[static_cast<std::size_t>(spots)] = samples[static_cast<std::size_t>(best)];
    }
    return spots;
}

}  // namespace MeteorAim

namespace {
engine::SpriteRenderer& part(const SkillStage& stage, engine::GameObject& meteor, const char* name, const char* art,
                             int order, engine::Color tint) {
    engine::GameObject& o = stage.world.createObject(name, &meteor, false);
    auto& sr = o.addComponent<engine::SpriteRenderer>();
    sr.sprite = stage.sprite(art);
    sr.sortingOrder = order;
    sr.color = tint;
    return sr;
}
}  // namespace

Meteor& makeMeteor(const SkillStage& stage, engine::GameObject& root, const MeteorLook& look) {
    engine::GameObject& o = stage.world.createObject("Meteor", &root, false);
    auto& m = o.addComponent<Meteor>();
    m.mark = &part(stage, o, "Mark", "field_mark", 3, look.mark);
    m.rock = &part(stage, o, "Rock", look.rock, 14, look.rockTint);
    // Set once here: advance moves the rock but rescales only the mark and the blast.
    m.rock->transform().setLocalScale({look.rockScale, look.rockScale, 1});
    m.blast = &part(stage, o, "Blast", look.blast, 13, look.blastTint);
    return m;
}

// Meteor: a pool of its own; each holds its mark, its rock and its blast.
namespace {

constexpr int kMeteors = 12;

engine::GameObject* meteors(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Meteor) : nullptr;
}

void dropOnTheDensest(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = meteors(hero);
    if (!root) return;
    std::array<engine::Vector2, 16> spots{};
    const int n = MeteorAim::densest(*hero.ig, hero.transform().position().xy(), skill.number, spots);
    int next = 0;
    // Meteors still falling or burning are passed over. The spots come with the most crowded
    // first, so when idle meteors run short it is the thinnest spots that get no rock.
    for (engine::GameObject* o : root->children()) {
        if (next >= n) break;
        if (o->activeSelf()) continue;
        o->setActive(true);
        o->getComponent<Meteor>()->dropAt(spots[static_cast<std::size_t>(next++)], hero.curHd, skill);
    }
}

AutoSkillKind meteorKind() {
    AutoSkillKind k;
    k.use = dropOnTheDensest;
    k.putAway = [](PlayerController& hero) {
        if (engine::GameObject* root = meteors(hero))
            for (engine::GameObject* o : root->children()) o->setActive(false);
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Meteors");
        for (int i = 0; i < kMeteors; ++i) makeMeteor(stage, root, MeteorLook{});
        return &root;
    };
    k.sound = "meteor";
    k.volume = 0.6f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Meteor", meteorKind());

}  // namespace
