/*
 * Spreads a shower of stars over the densest knots of monsters, using the meteor's component and
 * its search for crowds. On each use shower asks Starfall::spots for the landing places, then
 * gives each to an idle star of its own pool with a delay that grows from star to star. After that
 * every star falls, lands and turns itself off as a meteor does.
 */
#include "hero/skills/Starfall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "hero/PlayerController.h"
#include "hero/skills/Meteor.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace Starfall {

int spots(InGameManager& ig, engine::Vector2 hero, int count, std::array<engine::Vector2, kMostStars>& out) {
    std::array<engine::Vector2, 16> knots{};
    const int n = MeteorAim::densest(ig, hero, kKnots, knots);
    if (n == 0) return 0;
    count = std::min<int>(count, static_cast<int>(out.size()));
    // Rounded up, so ring / perKnot stays below 1 and no star lands beyond kScatter. Ten stars on
    // 4 knots give 3 per knot, at distances of 0, about 0.92 and about 1.31.
    const int perKnot = (count + n - 1) / n;
    for (int i = 0; i < count; ++i) {
        // Stars are dealt to the knots in turn: with 4 knots, star 5 goes to knot 1 as its second
        // star, ring 1.
        const int knot = i % n, ring = i / n;
        // A sunflower's seeds: even cover of the knot, no two stars on one spot.
        const float r = kScatter * std::sqrt(static_cast<float>(ring) / static_cast<float>(perKnot));
        // Each further star of a knot turns by about 137.5 degrees, and the knot's number turns
        // its whole pattern so that neighbours differ.
        const float a = 2.399963f * static_cast<float>(ring) + 1.7f * static_cast<float>(knot);
        const engine::Vector2 heart = knots[static_cast<std::size_t>(knot)];
        out[static_cast<std::size_t>(i)] = {heart.x + r * std::cos(a), heart.y + r * std::sin(a)};
    }
    return count;
}

}  // namespace Starfall

// Starfall: a pool of stars of its own, made as meteors with a look of their own.
namespace {

// More than kMostStars, so after a full shower 8 stars are still idle for the next one.
constexpr int kStars = 40;

engine::GameObject* stars(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Starfall) : nullptr;
}

void shower(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = stars(hero);
    if (!root) return;
    std::array<engine::Vector2, Starfall::kMostStars> at{};
    const int n = Starfall::spots(*hero.ig, hero.transform().position().xy(), skill.number, at);
    int next = 0;
    for (engine::GameObject* o : root->children()) {
        if (next >= n) break;
        if (o->activeSelf()) continue;
        o->setActive(true);
        auto* star = o->getComponent<Meteor>();
        // dropAt leaves blastRadius alone, and the landing reads it for both the hit and the
        // drawing.
        star->blastRadius = Starfall::kBlast;
        // Star 10 lands 0.6 seconds after star 0, having started higher up.
        star->dropAt(at[static_cast<std::size_t>(next)], hero.curHd, skill, Starfall::kStagger * static_cast<float>(next));
        ++next;
    }
}

AutoSkillKind starfallKind() {
    AutoSkillKind k;
    k.use = shower;
    k.putAway = [](PlayerController& hero) {
        if (engine::GameObject* root = stars(hero))
            for (engine::GameObject* o : root->children()) o->setActive(false);
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Starfall");
        MeteorLook look;
        look.rock = "field_star";
        look.blast = "field_starBlast";
        look.mark = {0.75f, 0.55f, 1, 0.6f};
        look.blastTint = {0.85f, 0.8f, 1, 1};
        look.rockScale = 1.6f;
        for (int i = 0; i < kStars; ++i) makeMeteor(stage, root, look);
        return &root;
    };
    k.sound = "starfall";
    k.volume = 0.6f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Starfall", starfallKind());

}  // namespace
