// Slash, sting and fire explosion firing on their clocks in the real run scene.
#include <cmath>

#include "../../support/CaseNames.h"
#include "hero/skills/FireExplosion.h"
#include "hero/HeroParts.h"
#include "hero/skills/SlashController.h"
#include "SkillRun.h"

namespace skilltest {
namespace {

using Name = AutoSkillData::Name;

// Runs the automatic skills in a started run and checks what one use launches, whom it hurts, how
// it sounds and when it ends. A test grants its records through start(), places monsters, takes
// the card with pickAndResume(), then moves time on with step() or advance(). The granted records
// sit in ig->asd, whose clocks start full, so monsters meant as targets for the first use have to
// be placed before the first running step. Long cool-downs keep a second use out of the way, and
// tests that want one set the clock to its cool-down by hand.
class AutoSkills : public SkillRun {};

TEST_F(AutoSkills, ANewSkillFiresOnTheFirstRunningStepAfterTheCardWithItsSound) {
    start({autoSkill(Name::Slash, 5, 1)});
    place({3, 0, 0});
    pickAndResume(authoredAuto(0));
    ASSERT_EQ(ig->asd.size(), 1u);
    // A clock equal to its cool-down means the skill is due, which is why the very next running
    // step fires it and puts the clock back to 0.
    EXPECT_FLOAT_EQ(ig->asd[0].time, ig->asd[0].cool);   // paused steps did not move its clock
    EXPECT_EQ(active(ig->slashObs), 0);
    // The sound is checked as a difference, so one already playing before the step would not be
    // mistaken for the skill's own.
    const int soundsBefore = skillSounds();
    step();
    EXPECT_EQ(active(ig->slashObs), 1);
    EXPECT_EQ(skillSounds(), soundsBefore + 1);
    EXPECT_FLOAT_EQ(ig->asd[0].time, 0);
}

TEST_F(AutoSkills, ClocksStandStillWhilePaused) {
    start({autoSkill(Name::Slash, 5, 1)});
    pickAndResume(authoredAuto(0));
    step();
    InGameManager::isStop = true;
    step(20);
    EXPECT_FLOAT_EQ(ig->asd[0].time, 0);
    InGameManager::isStop = false;
    step(10);
    // Ten running steps of 0.02 s make 0.2 s. Had the twenty paused steps counted, the clock would
    // stand at 0.6.
    EXPECT_NEAR(ig->asd[0].time, 0.2f, 1e-4f);
}

TEST_F(AutoSkills, ASlashWithNoMonsterInViewLaunchesNothingButSoundsAndRestartsItsClock) {
    start({autoSkill(Name::Slash, 5, 3)});
    place({9, 0, 0});   // out of the view box
    pickAndResume(authoredAuto(0));
    step();
    // A use without a target is still spent: the sound plays and the clock restarts, so the skill
    // does not stay ready until a monster walks in.
    EXPECT_EQ(active(ig->slashObs), 0);
    EXPECT_EQ(skillSounds(), 1);
    EXPECT_FLOAT_EQ(ig->asd[0].time, 0);
}

TEST_F(AutoSkills, SlashesGoOneToEachOfTheNearestTargetsAndNeverShareOne) {
    start({autoSkill(Name::Slash, 50, 2)});
    place({2, 0, 0});
    place({0.3f, 3, 0});
    place({-5, 0, 0});
    pickAndResume(authoredAuto(0));
    step();
    ASSERT_EQ(active(ig->slashObs), 2);
    const Vector3 from = pc->firePos->position();
    // Gathered in pool order, which is launch order here because no slash flew before this step.
    // That lets dirs[0] stand for the nearest target and dirs[1] for the second; the monster at x
    // = -5 is third and gets none.
    std::vector<Vector3> dirs;
    for (GameObject* o : ig->slashObs)
        if (o->activeSelf()) dirs.push_back(o->getComponent<SlashController>()->dir);
    // The nearest first: straight right, then straight up from the fire position.
    EXPECT_NEAR(dirs[0].x, 1, 1e-4f);
    EXPECT_NEAR(dirs[1].y, 1, 1e-3f);
    EXPECT_NEAR(std::hypot(dirs[1].x, dirs[1].y), 1, 1e-4f);
    EXPECT_NEAR(from.x, 0.3f, 1e-4f);
    // Turned to its flight.
    GameObject* up = ig->slashObs[1];
    // The second slash flies straight up, and a flight along (0, 1) is a turn of 90 degrees.
    EXPECT_NEAR(up->transform().eulerAngles().z, 90, 0.1f);
}

TEST_F(AutoSkills, ASlashCutsEveryMonsterOnItsWayOnceAndARaisedAdCountsInFlight) {
    start({autoSkill(Name::Slash, 50, 1, 1)});
    std::vector<MonsterController*> row = {&place({2, 0, 0}), &place({3.5f, 0, 0}), &place({5, 0, 0})};
    pickAndResume(authoredAuto(0));
    step();
    ASSERT_EQ(active(ig->slashObs), 1);
    // The slash reads the hero's attack when it cuts, not when it is launched. At a rate of 1 each
    // monster loses 20 and keeps 80; a second cut would leave 60.
    pc->curHd.ad = 20;   // a card taken while it flies
    s->advance(0.6);
    for (MonsterController* m : row) EXPECT_FLOAT_EQ(m->md.hp, 80) << m->gameObject().name();
    // This brings the flight to 1.9 s, just short of its end, and the 0.15 s that follow take it
    // to 2.05 s.
    s->advance(1.3);
    EXPECT_EQ(active(ig->slashObs), 1);   // 2 seconds of life
    s->advance(0.15);
    EXPECT_EQ(active(ig->slashObs), 0);
}

TEST_F(AutoSkills, ASlashReusedFromAFullPoolGetsAWholeLife) {
    start({autoSkill(Name::Slash, 1.5f, 6)});
    // The row runs from x = 2 to x = 6, all in view, so six slashes find six different targets and
    // empty the pool in one use.
    for (int i = 0; i < 6; ++i) place({2.0f + static_cast<float>(i) * 0.8f, 4.5f, 0});
    pickAndResume(authoredAuto(0));
    step();
    ASSERT_EQ(active(ig->slashObs), 6);
    // The pool is spent: the next use takes the first slash again, which flies on for 2 seconds.
    ig->asd[0].number = 1;
    // Now the nearest monster, and on the other side of the hero. A slash heading left must
    // therefore come from the new launch, since the old ones headed up and right.
    place({-2, 0, 0});
    // Just over the 1.5 s cool-down, so the second use has happened while the first slashes still
    // have almost half a second to live.
    s->advance(1.52);
    SlashController* first = ig->slashObs[0]->getComponent<SlashController>();
    ASSERT_TRUE(ig->slashObs[0]->activeSelf());
    EXPECT_NEAR(first->dir.x, -1, 1e-3f);
    s->advance(1.0);   // past the old slash's 2 seconds, inside the new one's
    EXPECT_TRUE(ig->slashObs[0]->activeSelf());
}

// One burst of the sting. monsterAt has to lie in the direction of pivotDegrees, because the test
// also mirrors it through the hero to get a monster out of reach.
struct StingCase {
    const char* label;
    int number;             // stabs per burst
    Vector3 stick;          // where the stick points
    float pivotDegrees;     // the sting's turn
    Vector3 monsterAt;      // a monster in reach of that turn
};
// GoogleTest finds this overload through the parameter's namespace and prints the label for a case
// instead of its raw bytes.
void PrintTo(const StingCase& c, std::ostream* os) { *os << c.label; }

class StingBurst : public SkillRun, public ::testing::WithParamInterface<StingCase> {};

TEST_P(StingBurst, EveryStabHitsEachMonsterInReachOnceThenTheStingGoesAway) {
    const StingCase& c = GetParam();
    start({autoSkill(Name::Sting, 50, c.number, 1)});
    MonsterController& inReach = place(c.monsterAt);
    MonsterController& behind = place({-c.monsterAt.x, -c.monsterAt.y, 0});
    pickAndResume(authoredAuto(0));
    // With any speed the held stick would also walk the hero towards one monster and away from the
    // other, and the distances in the case would no longer hold.
    pc->curHd.speed = 0;   // the stick steers the sting only
    pc->js->moveMent->InputDirection = c.stick;
    step();
    EXPECT_EQ(skillSounds(), 1);
    EXPECT_TRUE(sting().activeSelf());
    EXPECT_NEAR(heroPart(hero(), HeroPart::StingPivot)->transform().eulerAngles().z, c.pivotDegrees, 0.1f);
    // Allows 0.3 s for each stab and 0.2 s to spare: a burst of three gets 1.1 s.
    s->advance(0.3 * c.number + 0.2);
    EXPECT_FALSE(sting().activeSelf());
    // Each stab takes 10 at a rate of 1, so three stabs leave 70. A stab that hit twice would show
    // as a lower value.
    EXPECT_FLOAT_EQ(inReach.md.hp, 100 - 10.0f * static_cast<float>(c.number));
    EXPECT_FLOAT_EQ(behind.md.hp, 100);
    EXPECT_EQ(stingController().number, 0);
}

// A stick at rest gives a turn of 0, so the sting points right; (0, 1) gives 90 and (-1, 0) gives
// 180.
INSTANTIATE_TEST_SUITE_P(
    Stabs, StingBurst,
    ::testing::Values(StingCase{"OneStabAtRestGoesRight", 1, {0, 0, 0}, 0, {1, 0, 0}},
                      StingCase{"ThreeStabsUp", 3, {0, 1, 0}, 90, {0, 1.1f, 0}},
                      StingCase{"TwoStabsLeft", 2, {-1, 0, 0}, 180, {-1.2f, 0, 0}}),
    testsupport::ByLabel());

TEST_F(AutoSkills, AStingOfNoStabsGoesAwayAtOnceButSounds) {
    start({autoSkill(Name::Sting, 50, 0, 1)});
    MonsterController& m = place({1, 0, 0});
    pickAndResume(authoredAuto(0));
    step();
    EXPECT_FALSE(sting().activeSelf());
    EXPECT_EQ(skillSounds(), 1);
    // Longer than the 0.3 s of a stab, so one started by mistake would have hurt the monster by
    // now.
    s->advance(0.5);
    EXPECT_FLOAT_EQ(m.md.hp, 100);
}

TEST_F(AutoSkills, AStingFiredAgainMidBurstRefillsItsStabs) {
    start({autoSkill(Name::Sting, 50, 3, 1)});
    pickAndResume(authoredAuto(0));
    step();
    // The count drops as a stab begins, so a burst of three reads 2 while the first is still under
    // way.
    EXPECT_EQ(stingController().number, 2);
    s->advance(0.3);   // one stab done, the second under way
    EXPECT_EQ(stingController().number, 1);
    ig->asd[0].time = ig->asd[0].cool;
    step();
    // The refill replaces what was left. Adding 3 to the remaining 1 would read 3 here once the
    // new stab had begun.
    EXPECT_EQ(stingController().number, 2);   // refilled to 3, the new stab under way
    EXPECT_TRUE(sting().activeSelf());
}

TEST_F(AutoSkills, AFireExplosionHurtsEveryMonsterInsideOnceAndEndsWithItsAnimation) {
    start({autoSkill(Name::FireExplosion, 50, 1, 0.5f)});
    MonsterController& near = place({1, 0, 0});
    MonsterController& below = place({0, -1.2f, 0});
    MonsterController& far = place({3, 0, 0});
    pickAndResume(authoredAuto(0));
    step();
    EXPECT_TRUE(fire().activeSelf());
    s->advance(0.2);
    // Placed 0.2 s after the start, so it is hurt only if the explosion keeps looking for contacts
    // while it lasts.
    MonsterController& walkedIn = place({-1, 0.5f, 0});   // comes in while it lasts
    s->advance(0.1);
    // Half of the hero's attack of 10 is 5. A monster hit again during the 0.3 s would be at 90.
    for (MonsterController* m : {&near, &below, &walkedIn}) EXPECT_FLOAT_EQ(m->md.hp, 95) << m->gameObject().name();
    EXPECT_FLOAT_EQ(far.md.hp, 100);
    s->advance(0.3);
    EXPECT_FALSE(fire().activeSelf());
}

TEST_F(AutoSkills, AFireExplosionFiredWhileActiveStaysOnSoundsAndRestartsItsClock) {
    start({autoSkill(Name::FireExplosion, 50, 1, 0.5f)});
    pickAndResume(authoredAuto(0));
    step();
    s->advance(0.1);
    ig->asd[0].time = ig->asd[0].cool;
    step();
    EXPECT_TRUE(fire().activeSelf());
    // The first use's sound is still playing, so the second one brings the count to 2.
    EXPECT_EQ(skillSounds(), 2);
    EXPECT_FLOAT_EQ(ig->asd[0].time, 0);
}

TEST_F(AutoSkills, ASkillWithAdRateZeroFlashesWithoutHurting) {
    start({autoSkill(Name::FireExplosion, 50, 1, 0)});
    MonsterController& m = place({1, 0, 0});
    pickAndResume(authoredAuto(0));
    step(3);
    EXPECT_FLOAT_EQ(m.md.hp, 100);
    // The running flash proves that the hit reached the monster, which unchanged hit points alone
    // could not show.
    EXPECT_TRUE(static_cast<bool>(m.turnRedE));
}

TEST_F(AutoSkills, TwoSkillsReadyInOneStepBothFireInThatStepEachWithItsSound) {
    start({autoSkill(Name::Slash, 3, 1), autoSkill(Name::Sting, 5, 2)});
    place({4, 2, 0});
    for (std::size_t i = 0; i < 2; ++i) pickAndResume(authoredAuto(i));
    s->advance(2);   // the first uses are over and their sounds done
    ASSERT_EQ(ig->asd.size(), 2u);
    ASSERT_FALSE(sting().activeSelf());
    ASSERT_EQ(skillSounds(), 0);
    // Different cool-downs, both passed by the next step.
    for (AutoSkillData& a : ig->asd) a.time = a.cool - 0.01f;
    // A slash lives for 2 seconds, so the one from the first use may still be flying and the new
    // one is counted on top of it.
    const int slashesBefore = active(ig->slashObs);
    // Both clocks stand 0.01 s short of their cool-downs, and one step of 0.02 s carries them over
    // together.
    step();
    EXPECT_EQ(active(ig->slashObs), slashesBefore + 1);
    EXPECT_TRUE(sting().activeSelf());
    EXPECT_EQ(skillSounds(), 2);
    for (const AutoSkillData& a : ig->asd) EXPECT_FLOAT_EQ(a.time, 0);
}

TEST_F(AutoSkills, BigBangFiresEveryGrantedSkillOnTheNextRunningStepEachWithItsSound) {
    start({autoSkill(Name::FireExplosion, 50, 1), autoSkill(Name::Slash, 50, 1), autoSkill(Name::Sting, 50, 2)},
          {}, uniqueRecord(UniqueSKillData::Name::BigBang));
    place({4, 2, 0});
    for (std::size_t i = 0; i < 3; ++i) pickAndResume(authoredAuto(i));
    s->advance(2);   // the first uses are over and their sounds done
    ASSERT_EQ(ig->asd.size(), 3u);
    ASSERT_FALSE(fire().activeSelf());
    ASSERT_FALSE(sting().activeSelf());
    ASSERT_EQ(skillSounds(), 0);

    ig->uqd.time = ig->uqd.cool + 1;
    InGameManager::isStop = true;   // set off while paused: nothing fires until the run runs
    pc->useUniqueSkill();
    EXPECT_EQ(skillSounds(), 1);
    // The skill launches nothing itself. It fills the clocks, and the next running step fires the
    // skills as it would for any clock that has run full.
    for (const AutoSkillData& a : ig->asd) EXPECT_FLOAT_EQ(a.time, a.cool);
    step(5);
    EXPECT_FALSE(fire().activeSelf());
    InGameManager::isStop = false;
    const int slashesBefore = active(ig->slashObs);
    step();
    EXPECT_TRUE(fire().activeSelf());
    EXPECT_TRUE(sting().activeSelf());
    EXPECT_EQ(active(ig->slashObs), slashesBefore + 1);
    // One sound from the unique skill, still playing, plus one from each of the three automatic
    // skills.
    EXPECT_EQ(skillSounds(), 4);
    for (const AutoSkillData& a : ig->asd) EXPECT_FLOAT_EQ(a.time, 0);
}

}  // namespace
}  // namespace skilltest
