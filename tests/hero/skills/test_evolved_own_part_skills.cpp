// The evolved forms of the chain, the boomerang, the aura and the meteor, granted through a card
// on a small field: what each hurts, what it leaves alone, and what sets it apart from its base.
#include <cmath>
#include <functional>
#include <numbers>

#include "../../support/CaseNames.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/skills/Cyclone.h"
#include "hero/skills/Meteor.h"
#include "hero/skills/Sanctuary.h"
#include "hero/skills/Starfall.h"
#include "hero/skills/Thunderstorm.h"
#include "run/Kinds.h"
#include "scene/Content.h"
#include "SkillRun.h"

namespace skilltest {
namespace {

using Name = AutoSkillData::Name;

// Shared fixture for the tests below. They put one skill on the field with hand-picked numbers,
// run physics steps of 0.02 s, and judge it by the monsters' hit points and by which children of
// the skill's root are active. SkillRun sets the hero's ad to 10, so with an adRate of 1 a plain
// hit takes 10: a monster of 100 reads 90 after one hit and 80 after two.
class EvolvedOwnPartSkills : public SkillRun {
protected:
    GameObject& root(Name name) const { return *ig->skillRoot(name); }
    // Counts direct children of the skill's root that are switched on; parts nested deeper are not
    // seen.
    int partsOut(Name name) const { return active(root(name).children()); }
    // Starts from an ordinary row and caps it at level 1. The evolved flag is not set here, so the
    // row goes on offer like any other automatic skill.
    AutoSkillData evolved(Name name, float cool, int number, float adRate, float duration) {
        AutoSkillData a = autoSkill(name, cool, number, adRate);
        a.maxLevel = 1;
        a.duration = duration;
        return a;
    }
    /// Grants the one skill of the run through its card; the run has resumed, the skill not yet
    /// used. Monsters placed before (`field`) are in the physics queries of its first use.
    void grant(const AutoSkillData& a, const std::function<void()>& field = [] {}) {
        // The order matters: start() builds the scene that place() needs, the field is laid next,
        // and the card comes last, so the skill's first running step already finds the monsters.
        start({a});
        field();
        pickAndResume(authoredAuto(0));
    }
    template <class Part>
    int activeOf(Name name) const {
        // Counts active children that carry a Part. A child with two component types is counted
        // under both, which lets the storm tests subtract sparks from sprite renderers and be left
        // with the lightning segments.
        int n = 0;
        for (GameObject* o : root(name).children()) n += o->activeSelf() && o->getComponent<Part>() ? 1 : 0;
        return n;
    }
};

// --- Thunderstorm -------------------------------------------------------------------------------

TEST_F(EvolvedOwnPartSkills, AThunderstormForksFromEachStruckMonsterToItsTwoNearestBeforeGoingDeeper) {
    // Three bolts for the three nearest; then the nearest of them forks first, to its own two nearest.
    const AutoSkillData a = evolved(Name::Thunderstorm, 50, 5, 1, 0);
    // Does by hand what grant() does, in the same order, so that the monsters can be held as plain
    // references.
    start({a});
    MonsterController& nearest = place({1.5f, 0, 0});
    MonsterController& second = place({0, 2.2f, 0});
    MonsterController& third = place({0, -2.4f, 0});
    MonsterController& forkA = place({3.3f, 0.4f, 0});    // 1.8 from the nearest, farther from the others
    MonsterController& forkB = place({3.0f, -0.9f, 0});   // 1.7 from the nearest
    // Nearer forkB than forkA is: a chain from the nearest would leap on to it, not back to forkA.
    MonsterController& later = place({4.0f, -1.6f, 0});
    // Five strikes in a use: three go to the nearest monsters and two are left to fork. The cool
    // of 50 s keeps a second use out of the test, so what later loses could come from this one
    // alone. It stands about 1.22 from forkB, against 1.33 between the forks.
    pickAndResume(authoredAuto(0));
    step();
    for (MonsterController* m : {&nearest, &second, &third, &forkA, &forkB}) EXPECT_LE(m->md.hp, 90);
    EXPECT_FLOAT_EQ(later.md.hp, 100);
    EXPECT_EQ(activeOf<engine::SpriteRenderer>(Name::Thunderstorm) - activeOf<ThunderSpark>(Name::Thunderstorm), 5)
        << "a segment a strike";
}

TEST_F(EvolvedOwnPartSkills, AThunderstormStrikesEveryLinkedMonsterOnceAndNothingOutOfReach) {
    // Two rows of monsters, each in reach of the next: the storm takes them all in one use.
    std::vector<MonsterController*> linked;
    MonsterController* apart = nullptr;
    grant(evolved(Name::Thunderstorm, 50, 64, 1, 0), [&] {
        // Column i % 5 gives x from 1.5 to 5.1 in gaps of 0.9; the first five monsters stand at y
        // = 1, the others at y = -1.
        for (int i = 0; i < 10; ++i)
            linked.push_back(&place({1.5f + 0.9f * static_cast<float>(i % 5), i < 5 ? 1.0f : -1.0f, 0}));
        // The closest linked monster has x = 1.5, so the gap in x alone is kLeap + 6.
        apart = &place({-1.5f - Thunderstorm::kLeap - 3, 3.5f, 0});   // in view, far from every link
    });
    step();
    for (MonsterController* m : linked) EXPECT_LT(m->md.hp, 100);
    EXPECT_EQ(activeOf<engine::SpriteRenderer>(Name::Thunderstorm) - activeOf<ThunderSpark>(Name::Thunderstorm), 10)
        << "ten strikes of 64: one a monster";
    EXPECT_FLOAT_EQ(apart->md.hp, 100);
}

TEST_F(EvolvedOwnPartSkills, AThunderstormsSparkShocksWhatWalksInUntilItDiesOut) {
    // One strike and a long cool: after the first step, any further loss has to come from the
    // spark, not from another bolt.
    grant(evolved(Name::Thunderstorm, 50, 1, 1, 0));
    place({2, 0, 0});
    step();
    ASSERT_EQ(activeOf<ThunderSpark>(Name::Thunderstorm), 1);
    // About 0.28 from the struck monster. It stays for two steps yet must lose just 10, so the
    // spark may not hurt it again on the second step.
    MonsterController& walker = place({2.2f, 0.2f, 0});   // on the spark after the strike
    step(2);
    EXPECT_FLOAT_EQ(walker.md.hp, 90);
    // Waits the spark's whole life on top of the steps already run, so the spark is gone before
    // late is placed almost on the same spot.
    s->advance(Thunderstorm::kSparkLife);
    EXPECT_EQ(activeOf<ThunderSpark>(Name::Thunderstorm), 0);
    MonsterController& late = place({2.1f, -0.1f, 0});
    step(2);
    EXPECT_FLOAT_EQ(late.md.hp, 100);
}

// --- Cyclone ------------------------------------------------------------------------------------

TEST_F(EvolvedOwnPartSkills, ACyclonesRingSpiralsOutEvenlyAroundTheHeroAndComesBackWithIt) {
    // For this skill the duration of 2 is the flight time in seconds, out and back.
    grant(evolved(Name::Cyclone, 50, 4, 1, 2));
    MonsterController& aim = place({-5, 0, 0});   // the nearest: the first blade leaves towards it
    step();
    ASSERT_EQ(partsOut(Name::Cyclone), 4);
    // Child i of the root is taken as blade i, so the checks below also fix the order in which the
    // blades are laid around the ring.
    auto blade = [&](int i) { return root(Name::Cyclone).getChild(static_cast<std::size_t>(i)).getComponent<Cyclone>(); };
    // The aim lies due west, an angle of pi. Comparing cosines accepts pi and -pi alike.
    EXPECT_NEAR(std::cos(blade(0)->angle), -1, 1e-4f);
    // Four blades stand a quarter turn apart. The remainder folds both sides into one turn about
    // zero: for i = 3, three quarters of a turn becomes minus one quarter.
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(std::remainder(blade(i)->angle - blade(0)->angle, 2 * std::numbers::pi_v<float>),
                    std::remainder(static_cast<float>(i) * std::numbers::pi_v<float> / 2, 2 * std::numbers::pi_v<float>), 1e-4f);
    s->advance(1.0);   // half the flight: the ring at its widest
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((blade(i)->transform().position() - hero().transform().position()).magnitude(), Cyclone::kRadius, 0.15f);
    EXPECT_LT(aim.md.hp, 100) << "cut on its way";
    // The hero jumps while the ring is widest, and a single step later the distance is measured
    // from the new place, so the ring must follow at once rather than drift after it.
    hero().transform().setPosition({1, 1, 0});
    step();
    EXPECT_NEAR((blade(0)->transform().position() - Vector3{1, 1, 0}).magnitude(), Cyclone::kRadius, 0.15f)
        << "the ring goes with the hero";
    // With the steps before it this makes about 2.09 s, just past the flight of 2 s.
    s->advance(1.05);
    EXPECT_EQ(partsOut(Name::Cyclone), 0);
}

TEST_F(EvolvedOwnPartSkills, ACyclonesRingCutsAllAroundWithinItsReachAndNothingBeyond) {
    grant(evolved(Name::Cyclone, 50, 6, 1, 2));
    std::vector<MonsterController*> around;
    // Eight monsters at 45 degree steps on a circle of radius 3, so a gap on one side of the sweep
    // shows as an unhurt monster.
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        around.push_back(&place({3 * std::cos(a), 3 * std::sin(a), 0}));
    }
    MonsterController& beyond = place({Cyclone::kRadius + 1.5f, 0, 0});
    // Longer than the flight of 2 s and far shorter than the cool, so this is the work of one
    // flight.
    s->advance(2.1);
    for (MonsterController* m : around) EXPECT_LT(m->md.hp, 100) << "every side";
    EXPECT_FLOAT_EQ(beyond.md.hp, 100);
}

// --- Sanctuary ----------------------------------------------------------------------------------

TEST_F(EvolvedOwnPartSkills, ASanctuarySwellsAndShrinksAboutItsDuration) {
    // Here the duration of 3 is not a time but the ring's middle radius, which swells and shrinks
    // by the share kSwell.
    grant(evolved(Name::Sanctuary, 0.4f, 1, 1, 3));
    Sanctuary& ring = *root(Name::Sanctuary).getChild(0).getComponent<Sanctuary>();
    float least = 1e9f, most = 0;
    // A hundred steps are 2 s, and the ring has to pass both its smallest and its largest radius
    // within them.
    for (int i = 0; i < 100; ++i) {
        step();
        least = std::min(least, ring.radius());
        most = std::max(most, ring.radius());
    }
    EXPECT_NEAR(least, 3 * (1 - Sanctuary::kSwell), 0.05f);
    EXPECT_NEAR(most, 3 * (1 + Sanctuary::kSwell), 0.05f);
    s->world.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(ring.transform().localScale().x, ring.radius() / Sanctuary::kArtRadius, 1e-4f) << "the art is the ring";
}

TEST_F(EvolvedOwnPartSkills, ASanctuaryBurnsAndSlowsWhatIsInsideAndLetsItGoWhenItLeaves) {
    // Pointers, because the monsters can be placed only after grant() has built the scene; they
    // are bound to references once it returns.
    FollowerController* in = nullptr;
    FollowerController* out = nullptr;
    grant(evolved(Name::Sanctuary, 0.4f, 1, 1, 3), [&] {
        in = &place({1.5f, 0, 0}, 1000, 1);
        out = &place({0, -7, 0}, 1000, 1);
    });
    FollowerController& inside = *in;
    FollowerController& outside = *out;
    step();   // the first tick
    EXPECT_FLOAT_EQ(inside.md.hp, 990);
    EXPECT_FLOAT_EQ(outside.md.hp, 1000);
    EXPECT_FLOAT_EQ(inside.pace, Sanctuary::kSlow);
    EXPECT_FLOAT_EQ(outside.pace, 1);
    const Vector3 a0 = inside.transform().position(), b0 = outside.transform().position();
    // Ten steps are 0.2 s, less than the 0.4 s between ticks, so the pace set by the first tick
    // holds for the whole walk. Both monsters have speed 1, which makes the ratio of their walks
    // the slowing itself.
    step(10);
    const float walkedIn = (inside.transform().position() - a0).magnitude();
    const float walkedOut = (outside.transform().position() - b0).magnitude();
    EXPECT_NEAR(walkedIn, Sanctuary::kSlow * walkedOut, 1e-3f);
    // Carried out of the ring, it walks at full pace from the next tick on.
    inside.transform().setPosition({0, 7, 0});
    // Pace changes on a tick, and 0.45 s is long enough to hold one at a cool of 0.4 s.
    s->advance(0.45);
    EXPECT_FLOAT_EQ(inside.pace, 1);
    // Put away (a new run), it lets everything go.
    inside.transform().setPosition({1, 0, 0});
    s->advance(0.45);
    ASSERT_FLOAT_EQ(inside.pace, Sanctuary::kSlow);
    // No step runs between this call and the check, so putAway itself has to restore the pace; it
    // cannot wait for a tick.
    AutoSkills::instance().find(Name::Sanctuary)->putAway(*pc);
    EXPECT_FLOAT_EQ(inside.pace, 1);
}

// --- Starfall -----------------------------------------------------------------------------------

TEST_F(EvolvedOwnPartSkills, AStarfallRainsStaggeredStarsOnEveryKnotSeveralTimes) {
    grant(evolved(Name::Starfall, 50, 8, 1, 0.5f));
    std::vector<MonsterController*> east = {&place({4, 1, 0}), &place({4.4f, 1.2f, 0}), &place({4.2f, 0.6f, 0})};
    std::vector<MonsterController*> west = {&place({-4, -1, 0}), &place({-4.3f, -1.3f, 0})};
    MonsterController& away = place({0, 20, 0});   // out of view
    step();
    // The eight stars are active from the first step. Their stagger shows in landed(), not in how
    // many are out.
    ASSERT_EQ(partsOut(Name::Starfall), 8);
    auto landed = [&] {
        int n = 0;
        // The active test comes first, so landed() is asked of active children only; each of those
        // must carry a Meteor, as the pointer is not checked.
        for (GameObject* o : root(Name::Starfall).children()) n += o->activeSelf() && o->getComponent<Meteor>()->landed();
        return n;
    };
    s->advance(0.5);
    const int first = landed();
    EXPECT_GE(first, 1);
    EXPECT_LT(first, 8) << "the stars fall one after another";
    // Room for eight staggers, so the last star has had its turn before the damage is read.
    s->advance(8 * Starfall::kStagger + 0.1);
    for (MonsterController* m : east) EXPECT_LE(m->md.hp, 80) << "struck more than once";
    for (MonsterController* m : west) EXPECT_LE(m->md.hp, 80);
    EXPECT_FLOAT_EQ(away.md.hp, 100);
    for (GameObject* o : root(Name::Starfall).children())
        if (o->activeSelf()) {
            // The two points are the middles of the knots: east averages (4.2, 0.93), west (-4.15,
            // -1.15). A star passes if it is near either one.
            const Vector3 p = o->transform().position();
            EXPECT_LT(std::min((p - Vector3{4.2f, 0.9f, 0}).magnitude(), (p - Vector3{-4.15f, -1.15f, 0}).magnitude()),
                      Starfall::kScatter + 0.5f)
                << "every star on a knot";
        }
}

TEST_F(EvolvedOwnPartSkills, AStarfallStarBurnsWiderThanAMeteor) {
    grant(evolved(Name::Starfall, 50, 1, 1, 0.5f));
    MonsterController& heart = place({3, 0, 0});
    // Placed halfway between the two blast radii, plus 0.3, measured from the heart.
    MonsterController& edge = place({3 + (Meteor::kBlast + Starfall::kBlast) / 2 + 0.3f, 0, 0});
    step();
    s->advance(0.6);
    EXPECT_FLOAT_EQ(heart.md.hp, 90);
    EXPECT_FLOAT_EQ(edge.md.hp, 90) << "beyond a meteor's reach, inside a star's";
}

// --- What the four share ------------------------------------------------------------------------

struct EvolvedCase {
    const char* label;
    Name name;
    int number;
    // Read differently by each skill: flight seconds for the Cyclone, the middle radius for the
    // Sanctuary.
    float duration;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages
// instead of raw bytes.
void PrintTo(const EvolvedCase& c, std::ostream* os) { *os << c.label; }

class EachOwnPartForm : public EvolvedOwnPartSkills, public ::testing::WithParamInterface<EvolvedCase> {
protected:
    // The default cool of 1 s allows repeated use; a test that needs a single use passes a long
    // one.
    void grantCase(const std::function<void()>& field, float cool = 1) {
        grant(evolved(GetParam().name, cool, GetParam().number, 1, GetParam().duration), field);
    }
};

TEST_P(EachOwnPartForm, PlaysItsOwnSoundAndHurtsTheMonsterBesideTheHero) {
    MonsterController* beside = nullptr;
    grantCase([&] { beside = &place({1.5f, 0, 0}); });
    MonsterController& m = *beside;
    const engine::AudioClip* own = ig->skillClip(GetParam().name);
    ASSERT_NE(own, nullptr);
    // The clip must differ from the shared one, or the two counts below could not tell which sound
    // was played.
    EXPECT_NE(own, ig->skillAud);
    step();
    int playing = 0;
    // Counted right after the first step, because a player is active for just half a second.
    for (GameObject* o : ig->hitAudioObs)
        if (o->activeSelf() && o->getComponent<engine::AudioSource>()->clip == own) ++playing;
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(skillSounds(), 0);
    s->advance(1.0);
    EXPECT_LT(m.md.hp, 100);
}

TEST_P(EachOwnPartForm, EveryPartIsDrawnWithArtOfItsOwn) {
    start({evolved(GetParam().name, 1, GetParam().number, 1, GetParam().duration)});
    std::vector<const engine::SpriteRenderer*> parts;
    std::vector<GameObject*> open{&root(GetParam().name)};
    // Walks the whole tree under the root with an explicit stack, inactive objects included. No
    // card has been taken, so the sprites must be in place before the skill is first used.
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (auto* sr = o->getComponent<engine::SpriteRenderer>()) parts.push_back(sr);
        for (GameObject* c : o->children()) open.push_back(c);
    }
    ASSERT_FALSE(parts.empty());
    for (const engine::SpriteRenderer* sr : parts) EXPECT_NE(sr->sprite, nullptr) << sr->gameObject().name();
}

TEST_P(EachOwnPartForm, HoldsStillWhileTheRunIsPausedAndGoesAwayWithTheRun) {
    grantCase([&] {
        for (int i = 0; i < 6; ++i) place({1.5f + 0.6f * static_cast<float>(i), 0.3f * static_cast<float>(i % 2), 0});
    }, 50);
    step(3);
    const int out = partsOut(GetParam().name);
    ASSERT_GT(out, 0);
    std::vector<Vector3> at;
    // Positions are kept for inactive children too, so index i matches getChild(i) below.
    for (GameObject* o : root(GetParam().name).children()) at.push_back(o->transform().position());
    InGameManager::isStop = true;
    // Sixty steps are 1.2 s, time enough for moving parts to show a change if the pause did not
    // hold them. Positions are compared exactly, without tolerance.
    step(60);
    EXPECT_EQ(partsOut(GetParam().name), out);
    for (std::size_t i = 0; i < at.size(); ++i)
        EXPECT_EQ(root(GetParam().name).getChild(i).transform().position(), at[i]) << i;
    // isStop is static and outlives this scene, so it is cleared here; the checks above are
    // EXPECTs, which do not leave the test before this line.
    InGameManager::isStop = false;
    s->startRun();
    EXPECT_EQ(partsOut(GetParam().name), 0);
}

INSTANTIATE_TEST_SUITE_P(OwnPartForms, EachOwnPartForm,
                         ::testing::Values(EvolvedCase{"Thunderstorm", Name::Thunderstorm, 8, 0},
                                           EvolvedCase{"Cyclone", Name::Cyclone, 6, 2},
                                           EvolvedCase{"Sanctuary", Name::Sanctuary, 1, 3},
                                           EvolvedCase{"Starfall", Name::Starfall, 6, 0.5f}),
                         testsupport::ByLabel());

// --- Stronger than the base at its top level ----------------------------------------------------

/// The authored rows, read from the content as the game reads them.
std::vector<AutoSkillData> authoredRows() {
    // The world lives only for this call; the rows are returned by value and so outlast the DB
    // they were read from.
    engine::World w;
    DB& db = w.createObject("DB", nullptr, false).addComponent<DB>();
    Content::load(db, Content::defaultAssetsDir());
    return db.autoSkillDatas;
}

// Returns a reference into rows, which the caller must keep alive. The first match wins, and a
// missing name throws, which fails the test instead of comparing an empty row.
const AutoSkillData& row(const std::vector<AutoSkillData>& rows, Name name) {
    for (const AutoSkillData& a : rows)
        if (a.name == name) return a;
    throw std::runtime_error("no row for " + std::string(enumName(name)));
}

struct PairCase {
    const char* label;
    Name base;
    Name form;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.label; }

class OwnPartFormStrongerThanItsBase : public EvolvedOwnPartSkills, public ::testing::WithParamInterface<PairCase> {
protected:
    /// Hit points the skill takes from a still crowd about the hero in twelve seconds, raised
    /// to its top level first as its cards raise it.
    double damageOver12s(const AutoSkillData& skill) {
        std::vector<MonsterController*> crowd;
        AutoSkillData granted = skill;
        granted.evolved = false;   // granted here through its card, as the run grants any automatic skill
        grant(granted, [&] {
            for (int i = 0; i < 48; ++i) {
                // The golden angle in radians, about 137.5 degrees, spreads the crowd around the
                // hero without lining it up in spokes.
                const float a = static_cast<float>(i) * 2.399963f;
                // The square root keeps the density even from r = 1.2 out to about 6.4; y is then
                // flattened to 0.7 of that. A million hit points let the monsters outlast the
                // twelve seconds, so no damage is lost to deaths.
                const float r = 1.2f + 5.3f * std::sqrt(static_cast<float>(i) / 48.0f);
                crowd.push_back(&place({r * std::cos(a), 0.7f * r * std::sin(a), 0}, 1e6f));
            }
        });
        // An ASSERT that fails inside pick() returns from pick() alone, so a card that was not
        // taken is caught here before asd[0] is read. HasFailure() ends the levelling loop for the
        // same reason.
        if (ig->asd.size() != 1) return 0;
        while (ig->asd[0].level < ig->asd[0].maxLevel && !HasFailure()) pickAndResume(authoredAuto(0));
        // Hit points are noted after the levelling, so hits taken on the way to the top level do
        // not count.
        std::vector<float> before;
        for (MonsterController* m : crowd) before.push_back(m->md.hp);
        s->advance(12);
        double lost = 0;
        for (std::size_t i = 0; i < crowd.size(); ++i) lost += before[i] - crowd[i]->md.hp;
        return lost;
    }
};

TEST_P(OwnPartFormStrongerThanItsBase, TheEvolvedFormDoesTwiceTheDamageOfItsBaseAtTheTopLevel) {
    const std::vector<AutoSkillData> rows = authoredRows();
    const AutoSkillData& form = row(rows, GetParam().form);
    EXPECT_TRUE(form.evolved);
    EXPECT_EQ(form.maxLevel, 1);
    // Each call starts a fresh scene with its own crowd in the same places, so the two totals can
    // be compared.
    const double base = damageOver12s(row(rows, GetParam().base));
    const double evolved = damageOver12s(form);
    // Without this a base that did nothing would let any damage at all pass the doubling check.
    EXPECT_GT(base, 0);
    EXPECT_GT(evolved, 2 * base) << "base " << base << ", evolved " << evolved;
}

// Both names of a pair need a row in the authored content, since row() throws otherwise.
INSTANTIATE_TEST_SUITE_P(OwnPartForms, OwnPartFormStrongerThanItsBase,
                         ::testing::Values(PairCase{"Thunderstorm", Name::Chain, Name::Thunderstorm},
                                           PairCase{"Cyclone", Name::Boomerang, Name::Cyclone},
                                           PairCase{"Sanctuary", Name::Aura, Name::Sanctuary},
                                           PairCase{"Starfall", Name::Meteor, Name::Starfall}),
                         testsupport::ByLabel());

}  // namespace
}  // namespace skilltest
