// The skills with parts of their own (chain, boomerang, aura, meteor) in the real run scene: what
// each hurts, what it leaves alone, that it holds still while the run is paused, and its sound.
#include "../../support/CaseNames.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/skills/Aura.h"
#include "hero/skills/Boomerang.h"
#include "hero/skills/ChainLightning.h"
#include "hero/skills/Meteor.h"
#include "SkillRun.h"

namespace skilltest {
namespace {

using Name = AutoSkillData::Name;

class OwnPartSkills : public SkillRun {
protected:
    // An ended part is switched off but can stay a child of its root, so a count of 0 means the
    // skill's parts are over, not that the root is empty.
    int partsOut(Name name) const { return active(ig->skillRoot(name)->children()); }
    // What the duration governs depends on the skill: for the boomerang it is the time of the
    // outward flight, for the meteor the wait between the mark and the landing.
    AutoSkillData withDuration(Name name, float cool, int number, float adRate, float duration) {
        AutoSkillData a = autoSkill(name, cool, number, adRate);
        a.duration = duration;
        return a;
    }
};

// The links run hero, first, closer, second. From the first, `closer` is 1.6 away and `second`
// 2.1; from `closer`, `second` is 1.1 away and `fourth` 2.5, so the third and last strike goes to
// `second`.
TEST_F(OwnPartSkills, AChainLeapsToTheNearestUnstruckMonsterInReachUpToItsNumber) {
    // A cool-down of 50 s allows a single use within the test, so each loss of 10 hp stands for
    // exactly one strike.
    start({autoSkill(Name::Chain, 50, 3, 1)});
    MonsterController& first = place({1.5f, 0, 0});
    MonsterController& second = place({3.5f, 0.5f, 0});    // 2.1 from the first
    MonsterController& closer = place({3, -0.5f, 0});      // nearer the first: struck before `second`
    MonsterController& fourth = place({5.5f, 0, 0});       // in reach, but the chain has 3 strikes
    MonsterController& apart = place({-4, 3, 0});          // in view, far from every link
    pickAndResume(authoredAuto(0));
    step();
    EXPECT_FLOAT_EQ(first.md.hp, 90);
    EXPECT_FLOAT_EQ(closer.md.hp, 90);
    EXPECT_FLOAT_EQ(second.md.hp, 90);
    EXPECT_FLOAT_EQ(fourth.md.hp, 100);
    EXPECT_FLOAT_EQ(apart.md.hp, 100);
    EXPECT_EQ(partsOut(Name::Chain), 3);   // one segment a leap, the first from the hero
}

// Only two of the six strikes can be spent. `a` and `b` are 1 unit apart, so a chain allowed to
// repeat would bounce between them and take more than 10 hp from each.
TEST_F(OwnPartSkills, AChainNeverStrikesOneMonsterTwiceAndStopsWhenNoneIsInReach) {
    start({autoSkill(Name::Chain, 50, 6, 1)});
    MonsterController& a = place({1.5f, 0, 0});
    MonsterController& b = place({2.5f, 0, 0});
    // Measured from `b`, the last link, since reach counts from the monster just struck and not
    // from the hero.
    MonsterController& out = place({2.5f + ChainLightning::kReach + 0.8f, 0, 0});
    pickAndResume(authoredAuto(0));
    step();
    EXPECT_FLOAT_EQ(a.md.hp, 90);
    EXPECT_FLOAT_EQ(b.md.hp, 90);
    EXPECT_FLOAT_EQ(out.md.hp, 100);
    EXPECT_EQ(partsOut(Name::Chain), 2);
}

TEST_F(OwnPartSkills, AChainsLightFadesOnlyWhileTheRunGoes) {
    start({autoSkill(Name::Chain, 50, 1, 1)});
    place({1.5f, 0, 0});
    pickAndResume(authoredAuto(0));
    step();
    ASSERT_EQ(partsOut(Name::Chain), 1);
    InGameManager::isStop = true;
    step(30);
    EXPECT_EQ(partsOut(Name::Chain), 1);
    InGameManager::isStop = false;
    // The whole glow is waited out after the pause, with 0.05 s to spare, so the check does not
    // hang on the exact step in which the light ends.
    s->advance(ChainLightning::kGlow + 0.05);
    EXPECT_EQ(partsOut(Name::Chain), 0);
}

TEST_F(OwnPartSkills, ABoomerangCutsAMonsterOnTheWayOutAndAgainOnTheWayBackThenIsCaught) {
    start({withDuration(Name::Boomerang, 50, 1, 1, 0.5f)});
    // `m` and `behind` are equally far from the hero on opposite sides, so an unhurt `behind`
    // shows that the flight out and back keeps to one side.
    MonsterController& m = place({2, 0, 0});   // the throw reaches 3.5 units
    MonsterController& behind = place({-2, 0, 0});
    pickAndResume(authoredAuto(0));
    step();
    ASSERT_EQ(partsOut(Name::Boomerang), 1);
    // Together with the step above this is just past the 0.5 s outward time: the boomerang has
    // turned but hardly started back. That is why it has cut `m` once and why its position is
    // allowed 0.3 of slack.
    s->advance(0.5);
    EXPECT_FLOAT_EQ(m.md.hp, 90);
    auto* b = ig->skillRoot(Name::Boomerang)->getChild(0).getComponent<Boomerang>();
    EXPECT_TRUE(b->returning());
    EXPECT_NEAR(b->transform().position().x, Boomerang::kReachPerSecond * 0.5f, 0.3f);   // its reach
    s->advance(1.5);
    EXPECT_FLOAT_EQ(m.md.hp, 80);
    EXPECT_FLOAT_EQ(behind.md.hp, 100);
    EXPECT_EQ(partsOut(Name::Boomerang), 0);   // caught
}

TEST_F(OwnPartSkills, ABoomerangHangsInTheAirWhileTheRunIsPaused) {
    start({withDuration(Name::Boomerang, 50, 1, 1, 0.5f)});
    place({2, 0, 0});
    pickAndResume(authoredAuto(0));
    step(5);
    GameObject& b = ig->skillRoot(Name::Boomerang)->getChild(0);
    // The position is copied while the boomerang is still on its way out, 0.1 s into the flight.
    // The 50 paused steps last a full second, twice the outward time, so any movement during the
    // pause would show.
    const Vector3 at = b.transform().position();
    InGameManager::isStop = true;
    step(50);
    EXPECT_EQ(b.transform().position(), at);
    EXPECT_TRUE(b.activeSelf());
    // The flag is static and outlives this test's objects, so it is put back before the test ends.
    InGameManager::isStop = false;
}

TEST_F(OwnPartSkills, AnAuraBurnsWhatIsInsideAtEachTickFollowsTheHeroAndGoesWithTheRun) {
    // For the aura the cool-down is the time between burns: the first step burns to 90, and 0.52 s
    // later the 0.5 s have passed once more, giving 80.
    start({withDuration(Name::Aura, 0.5f, 1, 1, 1.5f)});
    MonsterController& inside = place({1.2f, 0, 0});
    MonsterController& outside = place({2.5f, 0, 0});
    pickAndResume(authoredAuto(0));
    // The reference stays usable to the end of the test because a new run switches the ring off
    // and does not destroy it.
    GameObject& ring = ig->skillRoot(Name::Aura)->getChild(0);
    EXPECT_TRUE(ring.activeSelf());   // on from the card, before its first tick
    step();
    EXPECT_FLOAT_EQ(inside.md.hp, 90);
    s->advance(0.52);
    EXPECT_FLOAT_EQ(inside.md.hp, 80);
    EXPECT_FLOAT_EQ(outside.md.hp, 100);
    hero().transform().setPosition({3, 2, 0});
    // Nothing but the hero is moved, and one frame must be enough to bring the ring to its new
    // place.
    s->world.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(ring.transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(ring.transform().position().y, 2, 1e-4f);
    s->startRun();   // a new run puts the last one's aura away
    EXPECT_FALSE(ring.activeSelf());
}

TEST_F(OwnPartSkills, AMeteorFallsOnTheDensestKnotInViewAndHurtsOnlyWhenItLands) {
    // A rate of 2 doubles the usual 10 damage, hence 80 hp after one landing.
    start({withDuration(Name::Meteor, 50, 1, 2, 0.6f)});
    MonsterController& lone = place({-2, 0, 0});   // nearest the hero, but alone
    std::vector<MonsterController*> knot = {&place({4, 2, 0}), &place({4.5f, 2, 0}), &place({4, 2.6f, 0}),
                                            &place({4.4f, 1.5f, 0})};
    pickAndResume(authoredAuto(0));
    step();
    ASSERT_EQ(partsOut(Name::Meteor), 1);
    const Vector3 spot = ig->skillRoot(Name::Meteor)->getChild(0).transform().position();
    // The knot's middle is about (4.2, 2.0). The tolerances also take in the position of each of
    // its four members, so aiming at a member or at the middle both pass, while aiming at `lone`
    // does not.
    EXPECT_NEAR(spot.x, 4.2f, 0.4f);
    EXPECT_NEAR(spot.y, 2, 0.7f);
    s->advance(0.5);   // the mark shows, the rock falls: nothing hurt yet
    for (MonsterController* m : knot) EXPECT_FLOAT_EQ(m->md.hp, 100);
    // About 0.72 s after the use, past the 0.6 s fall; the check before it was made at about 0.52
    // s.
    s->advance(0.2);
    for (MonsterController* m : knot) EXPECT_FLOAT_EQ(m->md.hp, 80) << m->gameObject().name();
    EXPECT_FLOAT_EQ(lone.md.hp, 100);
    // The part outlives its landing by the burn time, so it is counted as out until then.
    s->advance(Meteor::kBurn + 0.05);
    EXPECT_EQ(partsOut(Name::Meteor), 0);
}

TEST_F(OwnPartSkills, MeteorsOfOneUseFallApartAndNoneFallsWithNoMonsterInView) {
    start({withDuration(Name::Meteor, 1, 3, 2, 0.6f)});
    place({9, 0, 0});   // out of view
    pickAndResume(authoredAuto(0));
    step();
    EXPECT_EQ(partsOut(Name::Meteor), 0);
    place({2, 2, 0});
    place({2.2f, 2, 0});
    place({-3, -2, 0});
    // Longer than the cool-down of 1 s, so a use with monsters in view falls within it.
    s->advance(1.1);
    ASSERT_EQ(partsOut(Name::Meteor), 2);   // two knots far enough apart; a third spot would crowd one
    const Vector3 a = ig->skillRoot(Name::Meteor)->getChild(0).transform().position();
    const Vector3 b = ig->skillRoot(Name::Meteor)->getChild(1).transform().position();
    // Circles of radius kBlast around the two spots do not overlap.
    EXPECT_GT((a - b).magnitude(), 2 * Meteor::kBlast);
}

struct SoundCase {
    const char* label;
    Name name;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SoundCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.label; }

class OwnSound : public OwnPartSkills, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(OwnSound, EachUsePlaysTheSkillsOwnEffectNotTheSharedOne) {
    start({withDuration(GetParam().name, 50, 1, 1, 0.5f)});
    place({1.5f, 0, 0});
    pickAndResume(authoredAuto(0));
    const engine::AudioClip* own = ig->skillClip(GetParam().name);
    // Must stop the test: a null clip would match every active source that has no clip and spoil
    // the count below.
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, ig->skillAud);
    step();
    int playing = 0;
    for (GameObject* o : ig->hitAudioObs)
        if (o->activeSelf() && o->getComponent<engine::AudioSource>()->clip == own) ++playing;
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(skillSounds(), 0);
}

// A further skill with its own clip needs only another SoundCase here.
INSTANTIATE_TEST_SUITE_P(Skills, OwnSound,
                         ::testing::Values(SoundCase{"Chain", Name::Chain}, SoundCase{"Boomerang", Name::Boomerang},
                                           SoundCase{"Aura", Name::Aura}, SoundCase{"Meteor", Name::Meteor}),
                         testsupport::ByLabel());

}  // namespace
}  // namespace skilltest
