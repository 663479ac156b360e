/*
 * Runs a chain of strikes in one call and leaves its light to fade over the following fixed steps.
 * Each strike lights a segment, records and hurts the monster, then searches around it for the
 * next one. The component sits on the skill's root, whose children are the segments, so it keeps
 * updating while they are switched off. Damage and light are separate: running out of segments
 * hides a leap but does not shorten the chain.
 */
#include "hero/skills/ChainLightning.h"

#include <algorithm>
#include <cmath>

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/PlayerController.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

// Compares game objects and keeps the closest so far; on a tie the earlier one in `found` stays.
// Returns null when `n` is 0 or every candidate was struck, which ends the chain.
MonsterController* ChainLightning::nearestUnstruck(const SkillHits::Found& found, int n, engine::Vector2 from,
                                                   std::span<const engine::GameObject* const> struck) {
    MonsterController* best = nullptr;
    float bestD = 0;
    for (int i = 0; i < n; ++i) {
        MonsterController* m = found[static_cast<std::size_t>(i)];
        if (std::find(struck.begin(), struck.end(), &m->gameObject()) != struck.end()) continue;
        const float d = (m->transform().position().xy() - from).magnitude();
        if (!best || d < bestD) best = m, bestD = d;
    }
    return best;
}

int ChainLightning::strike(PlayerController& hero, const AutoSkillData& skill) {
    InGameManager* ig = hero.ig;
    if (!ig) return 0;
    const Pool::Objects& first = Pool::getTartgets(ig->monsterObs, hero.gameObject(), 1, hero.aimScratch());
    if (first.empty()) return 0;
    engine::Vector2 from = hero.firePos ? hero.firePos->position().xy() : hero.transform().position().xy();
    MonsterController* target = first[0]->getComponent<MonsterController>();
    // The cap matches the size of `struck_`, so the writes below stay inside it: a `number` of 40
    // gives at most 32 strikes, and 0 gives none.
    const int most = std::min(skill.number, kMostStrikes);
    // One buffer reused by every chain on the thread; each leap's search refills it before it is
    // read.
    static thread_local SkillHits::Found near;
    int strikes = 0;
    while (target && strikes < most) {
        // Read before the damage, so the next leap starts from here whatever the hit does to the
        // monster.
        const engine::Vector2 at = target->transform().position().xy();
        show(from, at);
        // Recorded before the search, or the monster just struck, at distance 0, would be picked
        // again. Old entries are not cleared: only the first `strikes` count.
        struck_[static_cast<std::size_t>(strikes++)] = &target->gameObject();
        target->getSkillDamage(hero.curHd, skill);
        from = at;
        const int n = SkillHits::monstersIn(world(), at, kReach, near);
        target = nearestUnstruck(near, n, at, std::span(struck_).first(static_cast<std::size_t>(strikes)));
    }
    return strikes;
}

void ChainLightning::addSegment(engine::SpriteRenderer& segment) {
    segment.color = bolt_;
    // The sprite is borrowed and must outlive this component. With life 0, a segment that came in
    // switched on would go out at the first fade.
    segments_.push_back({&segment, 0});
}

void ChainLightning::show(engine::Vector2 from, engine::Vector2 to) {
    Segment* free = nullptr;
    for (Segment& s : segments_)
        if (!s.sprite->gameObject().activeSelf()) {
            free = &s;
            break;
        }
    if (!free) return;   // every segment still glows: the strike lands unseen
    const engine::Vector2 d = to - from;
    engine::GameObject& o = free->sprite->gameObject();
    o.setActive(true);
    // Set at the midpoint and turned along the leap: from (1, 1) to (4, 5) it sits at (2.5, 3),
    // turned about 53 degrees and stretched to 5.
    o.transform().setPosition({(from.x + to.x) / 2, (from.y + to.y) / 2, 0});
    o.transform().setEulerAngles({0, 0, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg});
    // The segment's art is one unit long: stretched to the leap.
    o.transform().setLocalScale({std::max(d.magnitude(), 0.2f), thickness_, 1});
    free->life = kGlow;
    free->sprite->color = bolt_;
}

void ChainLightning::fixedUpdate() {
    if (!InGameManager::isStop) fadeSegments(engine::Time::fixedDeltaTime);
}

void ChainLightning::fadeSegments(float dt) {
    for (Segment& s : segments_) {
        if (!s.sprite->gameObject().activeSelf()) continue;
        s.life -= dt;
        // Alpha follows the life left: after 0.05 of the 0.25 seconds it is 0.8. The clamp keeps
        // the last step from going below 0.
        s.sprite->color.a = std::max(s.life, 0.0f) / kGlow;
        // Switching off is what makes the segment free for show again.
        if (s.life <= 0) s.sprite->gameObject().setActive(false);
    }
}

void ChainLightning::putAway() {
    for (Segment& s : segments_) s.sprite->gameObject().setActive(false);
}

// Chain: its segments hang from a root of their own.
namespace {

// More than the 32 strikes of the longest chain, which leaves 16 for a chain that follows while
// the first still glows.
constexpr int kSegments = 48;

ChainLightning* chainOf(const PlayerController& hero) {
    engine::GameObject* root = hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Chain) : nullptr;
    return root ? root->getComponent<ChainLightning>() : nullptr;
}

AutoSkillKind chainKind() {
    AutoSkillKind k;
    k.use = [](PlayerController& hero, AutoSkillData& skill) {
        if (ChainLightning* c = chainOf(hero)) c->strike(hero, skill);
    };
    k.putAway = [](PlayerController& hero) {
        if (ChainLightning* c = chainOf(hero)) c->putAway();
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Chain");
        auto& chain = root.addComponent<ChainLightning>();
        for (int i = 0; i < kSegments; ++i) {
            engine::GameObject& o = stage.world.createObject("ChainSegment", &root, false);
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = stage.sprite("field_chain");
            sr.sortingOrder = 13;
            chain.addSegment(sr);
        }
        return &root;
    };
    k.sound = "chain";
    k.volume = 0.5f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Chain", chainKind());

}  // namespace
