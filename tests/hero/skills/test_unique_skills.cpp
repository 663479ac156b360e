// The unique skills from the hero's side: stacking rushes, stealth's reach, and the three ways
// to set the skill off (Space is covered with the hero; here the button and a script).
#include "engine/anim/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/HeroParts.h"
#include "monsters/SpearController.h"
#include "monsters/UndeadController.h"
#include "SkillRun.h"

namespace skilltest {
namespace {

using UqName = UniqueSKillData::Name;

// Uses the hero's unique skill and follows its effect until it runs out, through rush and stealth
// and through the ways of setting it off. A test starts a run with one unique record, calls
// charge(), then triggers the skill by a direct call, a tap on the charge bar or a script. A use
// puts the clock in ig->uqd back, so charge() is needed again before the next one. The counters
// pc->rushes and pc->stealths tell how many effects are on, while speed, particle rate and sprite
// alpha show that each effect is undone at its end.
class UniqueSkills : public SkillRun {
protected:
    // A whole second past the cool-down, so the skill counts as charged without depending on how
    // the exact limit is compared.
    void charge() { ig->uqd.time = ig->uqd.cool + 1; }
    engine::ParticleSystem& rushParticle() const {
        return *heroPart(hero(), HeroPart::RushParticle)->getComponent<engine::ParticleSystem>();
    }
    void tap(engine::Vector2 at) {
        // Presses reach the UI on frames that run a physics step: a few frames each way.
        s->input.pointerDown(at);
        s->advance(0.05);
        s->input.pointerUp(at);
        s->advance(0.05);
    }
    static constexpr engine::Vector2 kChargeBar{1700, 58};   // the bar at the bottom right
};

TEST_F(UniqueSkills, TwoRushesStackAndUnwind) {
    start({}, {}, uniqueRecord(UqName::Rush, 1));
    pc->curHd.speed = 4;
    const float rate = rushParticle().emissionRate();
    ASSERT_GT(rate, 0);
    // after is the wait since the previous row, not since the start, so the rows have to be
    // checked in order.
    struct Expect { double after; float speed; float rateFactor; int rushes; };
    charge();
    pc->useUniqueSkill();
    EXPECT_FLOAT_EQ(pc->curHd.speed, 8);
    s->advance(0.5);
    charge();
    pc->useUniqueSkill();
    // The rushes last 1 s and start at 0 and 0.5 s, so they end at 1 and 1.5 s; the rows look at
    // 0.5, 1.05 and 1.55 s. Each start doubles the speed and each end halves it: 4, 8, 16, then 8
    // and 4 again.
    for (const Expect e : {Expect{0, 16, 4, 2}, Expect{0.55, 8, 2, 1}, Expect{0.5, 4, 1, 0}}) {
        s->advance(e.after);
        EXPECT_FLOAT_EQ(pc->curHd.speed, e.speed) << "after " << s->now();
        EXPECT_FLOAT_EQ(rushParticle().emissionRate(), rate * e.rateFactor);
        EXPECT_EQ(pc->rushes, e.rushes);
    }
}

TEST_F(UniqueSkills, ARushOfTheLastRunLeavesTheNewRunsSpeedAlone) {
    start({}, {}, uniqueRecord(UqName::Rush, 3));
    const float rate = rushParticle().emissionRate();
    charge();
    pc->useUniqueSkill();
    s->advance(0.5);
    ig->GameStart(0, s->db->heroDatas.front());
    // Read after the restart, since the new run sets up the hero's record afresh and the doubled
    // speed of the old run is gone.
    const float fresh = pc->curHd.speed;
    // The old rush would have ended 2.5 s from here. Had its end survived the restart, it would
    // have halved the new speed by the time of the checks.
    s->advance(3);
    EXPECT_FLOAT_EQ(pc->curHd.speed, fresh);
    // The rate was taken before the rush, so the restart must also have undone the doubling of the
    // particles.
    EXPECT_FLOAT_EQ(rushParticle().emissionRate(), rate);
    EXPECT_EQ(pc->rushes, 0);
}

TEST_F(UniqueSkills, StealthFreezesFollowersAndArchersButNotAlliesOrSpears) {
    start({}, {}, uniqueRecord(UqName::Stealth, 1));
    pc->ressurrection();
    s->advance(1);   // the ally's rising effect is over
    GameObject* ally = nullptr;
    for (GameObject* o : ig->undeadObs)
        if (o->activeSelf()) ally = o;
    // A fatal check, because the ally is dereferenced further down.
    ASSERT_NE(ally, nullptr);
    GameObject& spear = *ig->spearObs[0];
    spear.setActive(true);
    spear.transform().setPosition({-3, -3, 0});
    spear.getComponent<SpearController>()->setting(UnitData{}, {1, 0}, ig);

    FollowerController& follower = place({5, 0, 0}, 100, 100);
    ArcherController& archer = place<ArcherController>({-5, 2, 0}, 100, 100);
    // Counted just before the use, so that effects still showing from earlier do not disturb the
    // check for the new puff.
    const int effects = active(ig->hitParticles);
    charge();
    pc->useUniqueSkill();
    EXPECT_EQ(pc->stealths, 1);
    EXPECT_EQ(active(ig->hitParticles), effects + 1);   // the puff as the hero vanishes
    EXPECT_FLOAT_EQ(hero().getComponent<engine::SpriteRenderer>()->color.a, 0.7f);
    // Positions are taken once stealth is on. The follower and the archer must keep theirs
    // exactly, while the ally and the spear must have left theirs.
    const Vector3 f0 = follower.transform().position(), a0 = archer.transform().position();
    const Vector3 u0 = ally->transform().position(), s0 = spear.transform().position();
    s->advance(0.5);
    EXPECT_EQ(follower.transform().position(), f0);
    EXPECT_EQ(archer.transform().position(), a0);
    EXPECT_NE(ally->transform().position(), u0);
    EXPECT_NE(spear.transform().position(), s0);
    // Brings the total to 1.05 s, just past the 1 s the stealth lasts.
    s->advance(0.55);
    EXPECT_TRUE(ig->canFind);
    EXPECT_EQ(pc->stealths, 0);
    EXPECT_FLOAT_EQ(hero().getComponent<engine::SpriteRenderer>()->color.a, 1);
    // A few steps for the follower to move again, which shows that it was held by the stealth and
    // not stuck for another reason.
    s->advance(0.1);
    EXPECT_NE(follower.transform().position(), f0);
}

TEST_F(UniqueSkills, RushAndStealthRunOutDuringAPause) {
    // Their durations are game time: a pause (an offer, the pause panel) does not hold them.
    for (UqName name : {UqName::Rush, UqName::Stealth}) {
        SCOPED_TRACE(static_cast<int>(name));
        // A new run for each skill, so the speed and the sprite below are read from a hero without
        // any effect.
        start({}, {}, uniqueRecord(name, 1));
        const float speed = pc->curHd.speed;
        auto& sprite = *hero().getComponent<engine::SpriteRenderer>();
        charge();
        pc->useUniqueSkill();
        InGameManager::isStop = true;
        s->advance(0.9);
        // One of the two counters belongs to the skill under test and the other stays 0, so the
        // sum serves both passes of the loop.
        EXPECT_EQ(pc->rushes + pc->stealths, 1) << "still on 0.9 s in";
        s->advance(0.2);
        EXPECT_EQ(pc->rushes + pc->stealths, 0) << "over during the pause";
        EXPECT_FLOAT_EQ(pc->curHd.speed, speed);
        EXPECT_TRUE(ig->canFind);
        EXPECT_FLOAT_EQ(sprite.color.a, 1);
        InGameManager::isStop = false;
        s->advance(0.1);
        EXPECT_FLOAT_EQ(pc->curHd.speed, speed) << "nothing left to run out after the pause";
        EXPECT_TRUE(ig->canFind);
    }
}

TEST_F(UniqueSkills, TheChargeBarIsAButtonThatSetsTheSkillOffOnceCharged) {
    start({}, {}, uniqueRecord(UqName::Rush, 1));
    ig->uqd.time = 1;
    int clicks = 0;
    // The test's own listener counts clicks, so a tap that missed the bar cannot pass for a skill
    // that refused to fire.
    s->ui.raycast(kChargeBar)->gameObject().getComponent<engine::Button>()->addListener([&clicks] { ++clicks; });
    tap(kChargeBar);
    ASSERT_EQ(clicks, 1);
    EXPECT_EQ(pc->rushes, 0);   // not charged: nothing
    // The clock has gone on from 1, so a refused use does not cost the charge gathered so far.
    EXPECT_GT(ig->uqd.time, 1);
    charge();
    tap(kChargeBar);
    ASSERT_EQ(clicks, 2);
    EXPECT_EQ(pc->rushes, 1);
    // The use put the clock back to 0, and little more than the 0.05 s after the release has
    // passed since.
    EXPECT_LT(ig->uqd.time, 0.1f);
    EXPECT_EQ(skillSounds(), 1);
}

TEST_F(UniqueSkills, OneTapOnTheChargeBarIsOneUse) {
    start({}, {}, uniqueRecord(UqName::Rush, 5));
    engine::GameObject& bar = s->ui.raycast(kChargeBar)->gameObject();
    int buttons = 0;
    for (const auto& c : bar.components()) buttons += dynamic_cast<engine::Button*>(c.get()) ? 1 : 0;
    EXPECT_EQ(buttons, 1);
    // Ready again at once after a use, so a second call from the same tap would show.
    ig->uqd.cool = -1;
    const float speed = pc->curHd.speed;
    tap(kChargeBar);
    EXPECT_EQ(pc->rushes, 1);
    // A second use would have made it four times the speed. The rush lasts 5 s, so neither use
    // could have run out before this check.
    EXPECT_FLOAT_EQ(pc->curHd.speed, speed * 2);
    EXPECT_EQ(skillSounds(), 1);
}

TEST_F(UniqueSkills, AScriptCallSetsTheSkillOff) {
    start({}, {}, uniqueRecord(UqName::Rush, 1));
    charge();
    // The script names the component and its method as text, and the empty callback drops whatever
    // the runner reports.
    engine::ScriptRunner runner(s->world, s->input,
                                engine::parseScript("at 0 call PlayerController.useUniqueSkill\n", "skill.txt"),
                                [](const std::string&) {});
    s->world.addSystem(runner);
    s->advance(0.1);
    EXPECT_FALSE(runner.failed()) << runner.error();
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(pc->rushes, 1);
    s.reset();   // the world goes before the runner it holds
}

}  // namespace
}  // namespace skilltest
