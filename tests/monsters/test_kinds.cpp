// The monster kinds: followers walk at the hero and hurt by touch, archers close in and throw
// spears, undead allies hover near the hero and hurt monsters; stealth freezes the enemies.
#include "../hero/FieldFixture.h"

#include <functional>

namespace fieldtest {
namespace {

using Kinds = Field;

TEST_F(Kinds, FollowerWalksStraightAtTheHeroNormalised) {
    FollowerController& f = spawn<FollowerController>({3, 4, 0}, monsterRecord(10, 1, 5));
    steps(1);
    const Vector3 p = f.transform().position();
    // The offset (3, 4) is 5 long, giving the direction (0.6, 0.8). Speed 5 makes 0.05 a step, so
    // one step takes 0.03 off x and 0.04 off y.
    EXPECT_NEAR(p.x, 3 - 0.6f * 0.05f, 1e-5f);
    EXPECT_NEAR(p.y, 4 - 0.8f * 0.05f, 1e-5f);
    EXPECT_TRUE(f.sr->flipX) << "the hero is to its left";
}

TEST_F(Kinds, FollowerTouchHurtsTheHeroBehindItsCoolDown) {
    // They keep walking in, so the push that parts them never ends the contact.
    spawn<FollowerController>({0.5f, 0, 0}, monsterRecord(10, 4, 5));
    spawn<FollowerController>({-0.5f, 0, 0}, monsterRecord(10, 4, 5));
    steps(1);
    EXPECT_FLOAT_EQ(pc->curHd.hp, 96) << "two touching, one hit per cool-down";
    // A step lasts 0.02 s. The first hit comes in step 1, none follows through step 11, and the
    // second has landed by step 13, so the cool-down is longer than ten steps and at most twelve.
    steps(10);
    EXPECT_FLOAT_EQ(pc->curHd.hp, 96);
    steps(2);
    EXPECT_FLOAT_EQ(pc->curHd.hp, 92);
}

TEST_F(Kinds, StealthFreezesFollowersAndArchersButNotAllies) {
    FollowerController& f = spawn<FollowerController>({5, 0, 0}, monsterRecord(10, 1, 5));
    ArcherController& a = spawn<ArcherController>({0, 8, 0}, monsterRecord(10, 1, 5));
    GameObject& allyObject = *ig->undeadObs[0];
    // The ally is taken straight from its own pool and not through spawn, so the test does the
    // set-up by hand: switch on, place, call setting and then addictiveSetting.
    allyObject.setActive(true);
    allyObject.transform().setPosition({-5, 0, 0});
    auto* ally = allyObject.getComponent<UndeadController>();
    ally->setting(ig, monsterRecord(6, 2, 4), nullptr);
    ally->addictiveSetting();
    ig->canFind = false;
    const float archerClock = a.md.time;
    steps(10);
    EXPECT_EQ(f.transform().position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(a.transform().position(), (Vector3{0, 8, 0}));
    EXPECT_FLOAT_EQ(a.md.time, archerClock) << "no reload time while the hero is hidden";
    EXPECT_GT(ally->transform().position().x, -5);
}

TEST_F(Kinds, ArcherRunsUnnormalisedOutsideSixAndAttacksAtSix) {
    ArcherController& a = spawn<ArcherController>({8, 8, 0}, monsterRecord(10, 1, 5));
    EXPECT_EQ(a.curState, ArcherController::State::Run);
    EXPECT_FLOAT_EQ(a.md.time, 0);
    steps(1);
    // The keys of -1 move it by the full 0.05 on each axis, about 0.071 in all, where a follower's
    // step is 0.05 in any direction.
    EXPECT_NEAR(a.transform().position().x, 8 - 0.05f, 1e-5f) << "a diagonal step is sqrt 2 longer";
    EXPECT_NEAR(a.transform().position().y, 8 - 0.05f, 1e-5f);
    EXPECT_EQ(a.xKey, -1);
    EXPECT_EQ(a.yKey, -1);

    ArcherController& b = spawn<ArcherController>({6, 0, 0}, monsterRecord(10, 1, 5));
    // A reload this long keeps a throw from starting, so the attack state can be seen without
    // previousState changing.
    b.md.reload = 100;
    steps(1);
    EXPECT_EQ(b.curState, ArcherController::State::Attack);
    EXPECT_EQ(b.transform().position(), (Vector3{6, 0, 0})) << "exactly 6 attacks and stands";
    EXPECT_EQ(b.previousState, ArcherController::State::Run) << "recorded only when a throw starts";
}

TEST_F(Kinds, ArcherAttacksUpToSixUnitsAndRunsBeyond) {
    // The diagonal pairs show that the range is the straight distance and not a limit per axis:
    // 4.25 on both axes is about 6.01 away and runs, 4.24 is about 5.996 and attacks.
    const struct {
        Vector3 at;
        bool runs;
    } cases[] = {{{6, 0, 0}, false}, {{0, -6, 0}, false}, {{6.01f, 0, 0}, true}, {{0, -6.01f, 0}, true},
                 {{-4.25f, 4.25f, 0}, true}, {{-4.24f, 4.24f, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        ArcherController& a = spawn<ArcherController>(c.at, monsterRecord(10, 1, 5));
        a.md.reload = 100;
        steps(1);
        EXPECT_EQ(a.curState, c.runs ? ArcherController::State::Run : ArcherController::State::Attack);
        EXPECT_EQ(a.transform().position() != c.at, c.runs);
        a.gameObject().setActive(false);
    }
}

TEST_F(Kinds, ArcherThrowWindsUpAimsAndLaunchesWithItsRecord) {
    MonsterData md = monsterRecord(10, 7, 0);
    md.reload = 0.05f;
    md.critical = -1;
    ArcherController& a = spawn<ArcherController>({4, 0, 0}, md);
    // Three steps are 0.06 s, just past the reload of 0.05.
    steps(3);   // the clock passes the reload: a throw starts
    EXPECT_EQ(a.previousState, ArcherController::State::Attack);
    GameObject& spear = *ig->spearObs[0];
    ASSERT_TRUE(spear.activeSelf());
    EXPECT_EQ(spear.parent(), &a.gameObject()) << "held while winding up";
    EXPECT_NEAR(spear.transform().position().x, 4 - 0.45f, 1e-5f);
    EXPECT_NEAR(spear.transform().position().y, 0.22f, 1e-5f);
    auto* sc = spear.getComponent<SpearController>();
    // A zero direction marks a spear that is not flying; the aim is set only when the wind-up
    // ends.
    EXPECT_EQ(sc->dir, Vector3{});
    a.md.reload = 100;   // one throw is enough here
    seconds(0.85f);
    // The aim runs parallel to the line from archer to hero. Aimed from its held place, 0.22
    // higher, the spear would get an x of about -0.998 and miss this tolerance.
    EXPECT_NEAR(sc->dir.x, -1, 1e-5f);
    EXPECT_FLOAT_EQ(sc->ud.ad, 7);
    EXPECT_NEAR(spear.transform().eulerAngles().z, 180, 1e-2f);
    // It flies 0.25 a step to the hero, hurts it and goes back to the pool.
    seconds(1.0f);
    // Contact takes the record's 7 off the hero's 100. The spear must also leave its archer and
    // lose its direction, or it would still be tied to that object at its next use.
    EXPECT_FLOAT_EQ(pc->curHd.hp, 93);
    EXPECT_FALSE(spear.activeSelf());
    EXPECT_EQ(spear.parent(), spearPool);
    EXPECT_EQ(sc->dir, Vector3{});
}

TEST_F(Kinds, SpearThatMeetsNothingIsPutAwayAfterTwoSeconds) {
    GameObject& spear = *ig->spearObs[1];
    spear.setActive(true);
    spear.transform().setPosition({0, 4, 0});
    auto* sc = spear.getComponent<SpearController>();
    // Launched by hand without an archer, upwards and away from the hero at the origin, so nothing
    // is in its way.
    sc->setting(monsterRecord(), {0, 1}, ig);
    seconds(1.0f);
    EXPECT_NEAR(spear.transform().position().y, 4 + 50 * 0.25f, 1e-3f);
    // Together with the first second this makes 2.02 s, one step past the spear's two-second life.
    seconds(1.02f);
    EXPECT_FALSE(spear.activeSelf());
    EXPECT_EQ(spear.parent(), spearPool);
}

TEST_F(Kinds, SpearIgnoresMonstersAndHurtsAnAlly) {
    FollowerController& m = spawn<FollowerController>({0, 5, 0}, monsterRecord(10));
    GameObject& allyObject = *ig->undeadObs[0];
    allyObject.setActive(true);
    allyObject.transform().setPosition({0, 6, 0});
    auto* ally = allyObject.getComponent<UndeadController>();
    ally->setting(ig, monsterRecord(6, 0, 0), nullptr);
    ally->addictiveSetting();
    GameObject& spear = *ig->spearObs[0];
    spear.setActive(true);
    spear.transform().setPosition({0, 4.5f, 0});
    // The monster at y 5 comes first in its path, the ally at 6 second. Eight steps of 0.25 could
    // carry it from 4.5 to 6.5, so it has to pass the one to reach the other.
    spear.getComponent<SpearController>()->setting(monsterRecord(10, 2), {0, 1}, ig);
    steps(8);
    EXPECT_FLOAT_EQ(m.md.hp, 10);
    EXPECT_FLOAT_EQ(ally->md.hp, 4);
    EXPECT_FALSE(spear.activeSelf());
}

TEST_F(Kinds, ReusedArcherReturnsEveryLeftoverSpear) {
    ArcherController& a = spawn<ArcherController>({4, 0, 0}, monsterRecord());
    // Two spears are hung on the archer directly, because returning just the first child would
    // satisfy a test with one.
    for (int i = 0; i < 2; ++i) {
        ig->spearObs[i]->setActive(true);
        ig->spearObs[i]->setParent(&a.gameObject(), true);
    }
    a.gameObject().setActive(false);   // died during the wind-up
    ArcherController& again = spawn<ArcherController>({4, 0, 0}, monsterRecord());
    EXPECT_EQ(&again.gameObject(), &a.gameObject());
    EXPECT_EQ(again.gameObject().childCount(), 0u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ig->spearObs[i]->parent(), spearPool);
        EXPECT_FALSE(ig->spearObs[i]->activeSelf());
    }
}

TEST_F(Kinds, AnArcherKilledMidThrowLeavesNoSpearOnItsObjectsNextUse) {
    // Whatever kind the object comes back as, the spears it held or carried go back to the pool.
    const std::function<MonsterController&(Vector3)> reuses[] = {
        [&](Vector3 at) -> MonsterController& { return spawn<FollowerController>(at, monsterRecord(10, 1, 1)); },
        [&](Vector3 at) -> MonsterController& { return spawn<ArcherController>(at, monsterRecord(10, 1, 1)); },
    };
    // Each round builds the same state, one spear in flight and one held, and then brings the
    // object back, first as a follower, which throws nothing itself, and then as an archer.
    for (const auto& reuse : reuses) {
        MonsterData md = monsterRecord(1, 9, 0);
        md.reload = 0.05f;
        md.critical = -1;
        ArcherController& a = spawn<ArcherController>({0, 5, 0}, md);
        GameObject& object = a.gameObject();
        steps(3);                  // one spear held
        a.md.reload = 0.5f;        // a second throw starts while the first is in flight
        seconds(0.9f);             // the first flies, still a child; the second winds up
        int carried = 0;
        for (GameObject* spear : ig->spearObs) carried += spear->parent() == &object ? 1 : 0;
        ASSERT_EQ(carried, 2);
        UnitData kill;
        kill.ad = 5;
        a.getDamage(kill);   // dies with both
        ASSERT_FALSE(object.activeSelf());

        MonsterController& m = reuse({-5, 0, 0});
        ASSERT_EQ(&m.gameObject(), &object);
        EXPECT_EQ(object.childCount(), 0u);
        for (GameObject* spear : ig->spearObs) {
            EXPECT_EQ(spear->parent(), spearPool);
            EXPECT_FALSE(spear->activeSelf());
            EXPECT_EQ(spear->getComponent<SpearController>()->dir, Vector3{});
        }
        // An archer coming back must not throw a spear of its own here, or the count of active
        // spears would say nothing about the old ones.
        m.md.reload = 100;
        const float hp = pc->curHd.hp;
        // At speed 1 a follower covers 1.5 in these three seconds and is still 3.5 from the hero,
        // so it cannot touch it. A loss of life would have to come from a spear.
        seconds(3.0f);   // no spear wakes on the object and rides it at the hero
        EXPECT_EQ(activeCount(ig->spearObs), 0);
        EXPECT_FLOAT_EQ(pc->curHd.hp, hp);
        m.gameObject().setActive(false);
        pc->curHd.hp = 100;
    }
}

TEST_F(Kinds, AllyHoversAboutOnePointSevenFromTheHero) {
    GameObject& allyObject = *ig->undeadObs[0];
    allyObject.setActive(true);
    allyObject.transform().setPosition({1.7f, 0, 0});
    auto* ally = allyObject.getComponent<UndeadController>();
    ally->setting(ig, monsterRecord(6, 2, 4), nullptr);
    ally->addictiveSetting();
    steps(1);
    // Speed 4 makes 0.04 a step, and the limit itself counts as too near, so 1.7 becomes 1.74.
    EXPECT_NEAR(ally->transform().position().x, 1.74f, 1e-5f) << "at exactly 1.7 it steps away";
    allyObject.transform().setPosition({5, 5, 0});
    steps(1);
    // From far away it comes closer by the full 0.04 on both axes, unnormalised like the archer.
    EXPECT_NEAR(ally->transform().position().x, 4.96f, 1e-5f);
    EXPECT_NEAR(ally->transform().position().y, 4.96f, 1e-5f);
}

TEST_F(Kinds, AllyAndFollowerWearEachOtherDownEveryStepOfContact) {
    ig->score.killS = 0;
    FollowerController& f = spawn<FollowerController>({5, 5, 0}, monsterRecord(10, 2, 0));
    GameObject& allyObject = *ig->undeadObs[0];
    allyObject.setActive(true);
    allyObject.transform().setPosition({5.3f, 5, 0});
    auto* ally = allyObject.getComponent<UndeadController>();
    ally->setting(ig, monsterRecord(6, 1, 0), nullptr);
    ally->addictiveSetting();
    // Both have speed 0 and stay in contact, and no cool-down applies here: two steps take 2 times
    // 1 from the follower's 10 and 2 times 2 from the ally's 6. The third step brings the ally to
    // exactly 0.
    steps(2);
    EXPECT_FLOAT_EQ(f.md.hp, 8);
    EXPECT_FLOAT_EQ(ally->md.hp, 2);
    steps(1);
    EXPECT_FALSE(allyObject.activeSelf()) << "the ally dies through the monster death steps";
    EXPECT_GE(ig->score.killS, 1) << "its death counts as a kill";
}

TEST_F(Kinds, AllyBarFollowsOnceASecond) {
    GameObject& allyObject = *ig->undeadObs[0];
    allyObject.setActive(true);
    allyObject.transform().setPosition({-1.7f, 0, 0});
    auto* ally = allyObject.getComponent<UndeadController>();
    ally->setting(ig, monsterRecord(6, 2, 0), nullptr);
    ally->addictiveSetting();
    ASSERT_NE(ally->hpBar, nullptr);
    EXPECT_FLOAT_EQ(ally->hpBar->fillAmount(), 1);
    // Half of 6 is set directly, without a hit, so that the bar's own sequence has to bring it to
    // 0.5.
    ally->md.hp = 3;
    steps(10);
    EXPECT_FLOAT_EQ(ally->hpBar->fillAmount(), 1) << "lags by up to a second";
    seconds(1.0f);
    EXPECT_FLOAT_EQ(ally->hpBar->fillAmount(), 0.5f);
}

}  // namespace
}  // namespace fieldtest

namespace fieldtest {
namespace {

TEST_F(Kinds, AllyTakenOverKeepsOneBarSequence) {
    GameObject& allyObject = *ig->undeadObs[0];
    allyObject.setActive(true);
    auto* ally = allyObject.getComponent<UndeadController>();
    // Counted after the object is switched on and before the first setting. Three set-ups may add
    // one sequence between them; one more for each reuse would pile up on a pooled ally.
    const std::size_t before = world.scheduler().runningCount();
    for (int i = 0; i < 3; ++i) {
        ally->setting(ig, monsterRecord(6, 2, 0), nullptr);
        ally->addictiveSetting();
    }
    EXPECT_EQ(world.scheduler().runningCount(), before + 1);
}

}  // namespace
}  // namespace fieldtest

namespace fieldtest {
namespace {

TEST_F(Kinds, SpearTouchedWhileHeldHurtsWithItsArchersValuesAndIsNotThrownAfterwards) {
    MonsterData md = monsterRecord(10, 6, 0);
    md.reload = 0.01f;
    md.critical = -1;
    // The held spear, at (-0.45, 0.22) from the archer, touches the hero; the archer does not.
    ArcherController& a = spawn<ArcherController>({0.9f, -0.22f, 0}, md);
    steps(3);
    a.md.reload = 100;
    GameObject& spear = *ig->spearObs[0];
    EXPECT_FLOAT_EQ(pc->curHd.hp, 94);
    EXPECT_FALSE(spear.activeSelf());
    EXPECT_EQ(spear.parent(), spearPool);
    // When the wind-up ends, the spear it was holding is already back in the pool; giving it a
    // direction then would throw it from there.
    seconds(1.0f);   // past the wind-up
    EXPECT_EQ(spear.getComponent<SpearController>()->dir, Vector3{}) << "not launched from the pool";
    EXPECT_FALSE(spear.activeSelf());
}

}  // namespace
}  // namespace fieldtest
