// The hero's damage, cool-down, critical hits, healing, red flash and death.
#include <algorithm>

#include "FieldFixture.h"
#include "data/DB.h"
#include "engine/app/Haptics.h"
#include "hero/HeroParts.h"

namespace fieldtest {
namespace {

// Sets only the damage and the critical chance; the other fields keep the defaults of UnitData.
UnitData attacker(float ad, float critical = -1) {
    UnitData u;
    u.ad = ad;
    u.critical = critical;   // -1: never a double hit
    return u;
}

using HeroDamage = Field;

TEST_F(HeroDamage, SettingGivesTwoIndependentCopiesAndTheStickTheCurrentOne) {
    // The addresses are compared, not the values: the stick reads the live record, so a change to
    // curHd, such as a speed card, reaches it without another call.
    EXPECT_EQ(js->ud, &pc->curHd);
    pc->curHd.hp -= 30;
    EXPECT_FLOAT_EQ(pc->maxHd.hp, 100);
    EXPECT_EQ(pc->firePos, &heroPart(*hero, HeroPart::FirePos)->transform());
    EXPECT_EQ(pc->hpBar, heroPart(*hero, HeroPart::HpFill)->getComponent<engine::Image>());
    EXPECT_FLOAT_EQ(pc->dCool, 0.2f);
}

TEST_F(HeroDamage, AcceptedHitLowersHpFillsBarAndResetsTheCoolDown) {
    // Accepted at once because the fixture starts dTime at 1, well past the 0.2 s cool-down.
    pc->getDamage(attacker(25));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 75);
    EXPECT_FLOAT_EQ(pc->hpBar->fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(pc->dTime, 0);
    // A second attacker in the same step finds the cool-down running.
    pc->getDamage(attacker(25));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 75);
}

TEST_F(HeroDamage, CoolDownBoundaryIsStrictAndCountsOnlyRunningSteps) {
    pc->dTime = 0.2f;
    pc->getDamage(attacker(10));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 100) << "dTime equal to dCool is refused";
    // One step adds 0.02 s, which takes dTime from 0.2 to 0.22 and just over the limit.
    steps(1);
    EXPECT_GT(pc->dTime, 0.2f);
    pc->getDamage(attacker(10));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 90);

    InGameManager::isStop = true;
    // Thirty steps would be 0.6 s, three times the cool-down, if paused time counted.
    steps(30);
    EXPECT_FLOAT_EQ(pc->dTime, 0) << "paused time does not count";
}

TEST_F(HeroDamage, PausedHitChangesNothing) {
    InGameManager::isStop = true;
    pc->getDamage(attacker(40));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 100);
    EXPECT_FLOAT_EQ(pc->hpBar->fillAmount(), 1);
    // Still at its starting value: a refused hit must not restart the cool-down, or it would
    // shield the hero once the run goes on.
    EXPECT_FLOAT_EQ(pc->dTime, 1);
    EXPECT_FALSE(pc->turningRed);
}

// The bounds fit a whole-number roll from 0 to 99 that doubles when it is not above the critical
// value. A value of 0 then doubles about 4 hits in 400, 49.5 about 200, and 99 already doubles all
// of them, as 100 does.
TEST_F(HeroDamage, CriticalChanceTable) {
    struct Case {
        float critical;
        int minDoubles, maxDoubles;   // of 400 accepted hits
    } cases[] = {{-1, 0, 0}, {0, 1, 16}, {100, 400, 400}, {99, 400, 400}, {49.5f, 150, 250}};
    for (const Case& c : cases) {
        int doubles = 0;
        for (int i = 0; i < 400; ++i) {
            pc->curHd.hp = 1000;
            pc->dTime = 1;
            pc->getDamage(attacker(1, c.critical));
            // A damage of 1 leaves 999 after a plain hit and 998 after a double one. Both hp and
            // dTime are set anew for each hit, since otherwise the cool-down would refuse all but
            // the first.
            doubles += pc->curHd.hp == 998 ? 1 : 0;
        }
        EXPECT_GE(doubles, c.minDoubles) << "critical " << c.critical;
        EXPECT_LE(doubles, c.maxDoubles) << "critical " << c.critical;
    }
}

TEST_F(HeroDamage, ArmorIsIgnored) {
    pc->curHd.armor = 1000;
    pc->getDamage(attacker(10));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 90);
}

TEST_F(HeroDamage, ZeroDamageHitStillResetsBarAndFlashes) {
    // Writing hp directly does not move the bar, so the 0.5 expected below can only come from the
    // hit itself.
    pc->curHd.hp = 50;
    pc->getDamage(attacker(0));
    EXPECT_FLOAT_EQ(pc->dTime, 0);
    EXPECT_FLOAT_EQ(pc->hpBar->fillAmount(), 0.5f);
    EXPECT_TRUE(pc->turningRed);
    // The flash takes its first step of 0.02 within the call, before any frame has run.
    EXPECT_FLOAT_EQ(redWindow->color.a, 0.02f);
}

TEST_F(HeroDamage, AHitBuzzesThePhoneUnlessVibrationIsOffOrTheRunIsPaused) {
    struct Case {
        const char* name;
        bool vibration, calm, paused;
        std::vector<int> buzzes;
    } cases[] = {
        {"a hit", true, false, false, {PlayerController::kHitBuzzMs}},
        {"calm effects still buzz", true, true, false, {PlayerController::kHitBuzzMs}},
        {"vibration off", false, false, false, {}},
        {"paused", true, false, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> buzzes;
        // The sink holds a reference to this pass's `buzzes`, and DB::ins will point to a local as
        // well. Both are cleared before the pass ends, so neither is left pointing at something
        // gone.
        engine::Haptics::setSink([&buzzes](int ms) { buzzes.push_back(ms); });
        DB settingsOnly;   // currentSettings() reads the database's
        settingsOnly.settings.calmEffects = c.calm;
        settingsOnly.settings.vibration = c.vibration;
        DB::ins = &settingsOnly;
        InGameManager::isStop = c.paused;
        // Each accepted hit sets dTime to 0, so without this the next case would be refused by the
        // cool-down and not by its own setting.
        pc->dTime = 1;
        pc->getDamage(attacker(1));
        DB::ins = nullptr;
        InGameManager::isStop = false;
        engine::Haptics::setSink({});
        EXPECT_EQ(buzzes, c.buzzes) << c.name;
    }
}

TEST_F(HeroDamage, HitToExactlyZeroEndsTheRunOnce) {
    pc->curHd.hp = 10;
    pc->getDamage(attacker(10));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 0);
    EXPECT_TRUE(InGameManager::isStop);
    // The pause refuses every later hit.
    pc->dTime = 1;
    // The cool-down is past, so only the pause set by the hero's death can refuse this hit;
    // otherwise hp would fall to -10.
    pc->getDamage(attacker(10));
    EXPECT_FLOAT_EQ(pc->curHd.hp, 0);
}

TEST_F(HeroDamage, HealingCapsAtFullAndWorksWhilePaused) {
    pc->curHd.hp = 40;
    InGameManager::isStop = true;
    // Healing, unlike damage, does not look at the pause. 40 + 25 gives 65, and the 500 that
    // follows is cut off at the 100 of maxHd.
    pc->getHp(25);
    EXPECT_FLOAT_EQ(pc->curHd.hp, 65);
    pc->getHp(500);
    EXPECT_FLOAT_EQ(pc->curHd.hp, 100);
    EXPECT_FLOAT_EQ(pc->hpBar->fillAmount(), 1);
}

TEST_F(HeroDamage, RedFlashClimbsToPointTwoAndFallsBack) {
    pc->getDamage(attacker(1));
    float peak = redWindow->color.a;
    int frames = 0;
    // The limit of 200 frames turns a flash that never ends into a failed check instead of an
    // endless loop.
    while (pc->turningRed && frames < 200) {
        world.runFrame(1.0f / 60);
        peak = std::max(peak, redWindow->color.a);
        ++frames;
    }
    // The alpha is built up by repeated additions of 0.02, so rounding error is allowed for.
    EXPECT_NEAR(peak, 0.2f, 1e-4f);
    EXPECT_LE(peak, 0.2f + 1e-5f);
    EXPECT_NEAR(redWindow->color.a, 0, 1e-4f);
    EXPECT_GE(frames, 20) << "each of the twenty waits lasts at least a frame";
    EXPECT_FLOAT_EQ(redWindow->color.r, 1) << "only the alpha moves";
}

TEST_F(HeroDamage, NewHitRestartsTheFlash) {
    pc->getDamage(attacker(1));
    for (int i = 0; i < 6; ++i) world.runFrame(1.0f / 60);
    // Six frames are 0.1 s, enough for the alpha to climb from 0.02 past 0.1 but less than the hit
    // cool-down, which is why dTime is set by hand next.
    EXPECT_GT(redWindow->color.a, 0.1f);
    pc->dTime = 1;
    pc->getDamage(attacker(1));
    // Back at the first step of a new flash, not one step further along the old one.
    EXPECT_FLOAT_EQ(redWindow->color.a, 0.02f);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        world.runFrame(1.0f / 60);
        peak = std::max(peak, redWindow->color.a);
    }
    EXPECT_LE(peak, 0.2f + 1e-5f) << "the old flash was stopped, not left running beside the new one";
}

using HeroUniqueSkill = Field;

TEST_F(HeroUniqueSkill, ChargesOnlyWhileRunningAndFillsItsBar) {
    ig->uqd.cool = 1;
    ig->uqd.time = 0;
    steps(25);
    // 25 steps of 0.02 s; with a cool of 1 the bar shows the same 0.5.
    EXPECT_NEAR(ig->uqd.time, 0.5f, 1e-4f);
    EXPECT_NEAR(uqdBar->fillAmount(), 0.5f, 1e-3f);
    InGameManager::isStop = true;
    steps(25);
    EXPECT_NEAR(ig->uqd.time, 0.5f, 1e-4f);
}

TEST_F(HeroUniqueSkill, NotReadyUntilTheChargeExceedsCool) {
    ig->uqd.name = UniqueSKillData::Name::BigBang;
    ig->uqd.cool = 2;
    ig->uqd.time = 2;
    // No step is run in this test, so the times change only through useUniqueSkill(). The effect
    // to look for is the automatic skill's time jumping from 0 to its cool of 3, which makes the
    // charge visible.
    AutoSkillData s;
    s.cool = 3;
    s.time = 0;
    ig->asd.push_back(s);
    pc->useUniqueSkill();
    EXPECT_FLOAT_EQ(ig->uqd.time, 2) << "equal to cool is not ready";
    EXPECT_FLOAT_EQ(ig->asd[0].time, 0);
    ig->uqd.time = 2.01f;
    InGameManager::isStop = true;   // a charged skill can be set off during a pause
    pc->useUniqueSkill();
    EXPECT_FLOAT_EQ(ig->uqd.time, 0);
    EXPECT_FLOAT_EQ(ig->asd[0].time, 3);
}

TEST_F(HeroUniqueSkill, SpaceKeySetsItOffOnARunningStep) {
    ig->uqd.name = UniqueSKillData::Name::Resurrection;
    ig->uqd.cool = 0.1f;
    ig->uqd.time = 5;
    ig->score.killS = 0;
    input.keyDown(engine::Key::Space);
    steps(1);
    // The raised ally is paid for with one kill, and the count may go below zero. Exactly -1 also
    // shows that the key set the skill off once.
    EXPECT_EQ(ig->score.killS, -1);
    EXPECT_EQ(activeCount(ig->undeadObs), 1);
}

TEST_F(HeroUniqueSkill, RushDoublesSpeedAndACardInBetweenOutlastsIt) {
    ig->uqd.name = UniqueSKillData::Name::Rush;
    ig->uqd.cool = 0;
    ig->uqd.time = 1;
    ig->uqd.duration = 1;
    pc->curHd.speed = 4;
    pc->useUniqueSkill();
    EXPECT_FLOAT_EQ(pc->curHd.speed, 8);
    EXPECT_FLOAT_EQ(rushParticle->emissionRate(), 20);
    pc->curHd.speed *= 1.25f;   // the speed card
    EXPECT_FLOAT_EQ(pc->curHd.speed, 10);
    seconds(1.1f);
    // The end of the rush halves the current speed, 10 to 5, which is the original 4 with the
    // card's 1.25. Putting back a speed saved at the start would lose the card.
    EXPECT_FLOAT_EQ(pc->curHd.speed, 5);
    EXPECT_FLOAT_EQ(rushParticle->emissionRate(), 10);
}

TEST_F(HeroUniqueSkill, StealthHidesTheHeroForItsDuration) {
    ig->uqd.name = UniqueSKillData::Name::Stealth;
    ig->uqd.cool = 0;
    ig->uqd.time = 1;
    ig->uqd.duration = 0.5f;
    auto* sr = hero->getComponent<engine::SpriteRenderer>();
    pc->useUniqueSkill();
    EXPECT_FALSE(ig->canFind);
    EXPECT_FLOAT_EQ(sr->color.a, 0.7f);
    EXPECT_EQ(activeCount(ig->hitParticles), 1);
    // Just past the 0.5 s duration, after which both the hiding and the fading must be undone.
    seconds(0.6f);
    EXPECT_TRUE(ig->canFind);
    EXPECT_FLOAT_EQ(sr->color.a, 1);
}

TEST_F(HeroUniqueSkill, ResurrectionRaisesAFreshAllyNearTheHero) {
    hero->transform().setPosition({10, -4, 0});
    for (GameObject* u : ig->undeadObs) u->setActive(true);   // every ally busy: the first is taken over
    // A leftover value from the ally's earlier use; the 6 expected below shows that the reused
    // ally gets new stats.
    ig->undeadObs[0]->getComponent<UndeadController>()->md.hp = 1;
    pc->ressurrection();
    auto* ally = ig->undeadObs[0]->getComponent<UndeadController>();
    const Vector3 p = ally->transform().position();
    // The ally appears within 2 units of the hero across and 1.5 up or down: 8 to 12 around x =
    // 10, and -5.5 to -2.5 around y = -4.
    EXPECT_GE(p.x, 8);
    EXPECT_LE(p.x, 12);
    EXPECT_GE(p.y, -5.5f);
    EXPECT_LE(p.y, -2.5f);
    EXPECT_FLOAT_EQ(p.z, 0);
    EXPECT_FLOAT_EQ(ally->md.hp, 6);
    EXPECT_FLOAT_EQ(ally->md.ad, 2);
    EXPECT_FLOAT_EQ(ally->md.speed, 4);
    EXPECT_FLOAT_EQ(ally->maxMd.hp, 6);
    EXPECT_EQ(ally->target, &hero->transform());
}

}  // namespace
}  // namespace fieldtest
