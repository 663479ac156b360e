// The unique skills' looks as the run shows them: a rush leaves afterimages, a stealth darkens the
// field and rings the hidden hero until it ends, a big bang flashes the whole screen and shakes
// the camera for a moment.
#include <gtest/gtest.h>

#include "../run/RunTestScene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"
#include "scene/run/SkillFx.h"

using runtest::RunTestScene;

namespace {

// Starts a run with a chosen unique skill and reads the alpha, the visibility and the camera
// position that the skill's effects produce. The skill lasts one second and the hero's shots are
// put off, so what changes on screen comes from the skill. A test calls use to charge and fire,
// then advances time to see the effect grow and end. Settings for calmer effects and weaker damage
// flashes go through the same path.
struct Fx {
    RunTestScene s;
    SkillFx* fx = nullptr;
    explicit Fx(UniqueSKillData::Name skill) {
        s.startRun();
        fx = s.world.findComponent<SkillFx>();
        s.ig->uqd.name = skill;
        s.ig->uqd.duration = 1;
        s.pc->curHd.reload = 1e9f;   // no shots: nothing else moves the picture
        s.advance(0.1);
    }
    // Puts the charge just past the cool-down and fires directly, without input. The looks follow
    // once the caller advances the world.
    void use() {
        s.ig->uqd.time = s.ig->uqd.cool + 1;
        s.pc->useUniqueSkill();
    }
    // An afterimage counts when its object is active and its alpha is above zero, so one that has
    // faded out is not counted even if its object stays on.
    int ghostsShown() const {
        int n = 0;
        for (const auto* g : fx->ghosts) n += g->gameObject().activeSelf() && g->color.a > 0 ? 1 : 0;
        return n;
    }
};

TEST(SkillFx, ARushLeavesAfterimagesThatFadeWhenItEnds) {
    Fx f(UniqueSKillData::Name::Rush);
    ASSERT_NE(f.fx, nullptr);
    EXPECT_EQ(f.ghostsShown(), 0);
    f.use();
    f.s.advance(0.3);
    EXPECT_GE(f.ghostsShown(), 4);
    f.s.advance(1.0 + SkillFx::kGhostLife + 0.1);   // the rush is over and its last afterimage faded
    EXPECT_EQ(f.ghostsShown(), 0);
}

TEST(SkillFx, StealthVeilsTheFieldAndRingsTheHeroUntilItEnds) {
    Fx f(UniqueSKillData::Name::Stealth);
    ASSERT_NE(f.fx->ring, nullptr);
    EXPECT_FALSE(f.fx->ring->gameObject().activeSelf());
    f.use();
    f.s.advance(0.5);
    EXPECT_TRUE(f.fx->ring->gameObject().activeSelf());
    EXPECT_GT(f.fx->ring->color.a, 0.2f);
    EXPECT_GT(f.fx->veil->color.a, 0.2f);
    const engine::Vector3 hero = f.s.pc->transform().position();
    EXPECT_NEAR(f.fx->ring->transform().position().x, hero.x, 1e-4f);
    EXPECT_NEAR(f.fx->ring->transform().position().y, hero.y, 1e-4f);
    // Together with the half second before, this is 1.5 seconds, past the skill's duration of 1.
    f.s.advance(1.0);
    EXPECT_FALSE(f.fx->ring->gameObject().activeSelf());
    EXPECT_LT(f.fx->veil->color.a, 0.02f);
}

TEST(SkillFx, ABigBangFlashesTheScreenAndShakesTheCameraBriefly) {
    Fx f(UniqueSKillData::Name::BigBang);
    const engine::Camera* cam = f.s.world.mainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(f.fx->flash->color.a, 0);
    f.use();
    f.s.advance(1.0 / 60);
    EXPECT_GT(f.fx->flash->color.a, 0.5f);
    const engine::Vector3 hero = f.s.pc->transform().position();
    const engine::Vector3 shaken = cam->transform().position();
    // The offsets on both axes are added, so a shake along either one is enough.
    EXPECT_GT(std::abs(shaken.x - hero.x) + std::abs(shaken.y - hero.y), 1e-3f) << "the camera is off the hero";
    f.s.advance(SkillFx::kFlashSeconds + 0.1);
    EXPECT_FLOAT_EQ(f.fx->flash->color.a, 0);
    const engine::Vector3 still = cam->transform().position();
    const engine::Vector3 at = f.s.pc->transform().position();
    EXPECT_NEAR(still.x, at.x, 1e-4f);
    EXPECT_NEAR(still.y, at.y, 1e-4f);
}

TEST(SkillFx, CalmerEffectsKeepASofterBigBangFlashWithoutTheShake) {
    Fx f(UniqueSKillData::Name::BigBang);
    f.s.db->settings.calmEffects = true;
    const engine::Camera* cam = f.s.world.mainCamera();
    f.use();
    float top = 0, lastAlpha = 0, biggestJump = 0;
    for (int frame = 0; frame < 40; ++frame) {
        f.s.advance(1.0 / 60);
        const float a = f.fx->flash->color.a;
        top = std::max(top, a);
        // Compares each frame with the one before and keeps the largest rise; a fall is negative
        // and does not count. Starting from zero, a flash that appears in full on its first frame
        // would show up here.
        biggestJump = std::max(biggestJump, a - lastAlpha);
        lastAlpha = a;
        const engine::Vector3 hero = f.s.pc->transform().position(), seen = cam->transform().position();
        EXPECT_NEAR(seen.x, hero.x, 1e-4f) << "no shake, frame " << frame;
        EXPECT_NEAR(seen.y, hero.y, 1e-4f) << "no shake, frame " << frame;
    }
    EXPECT_GT(top, 0.2f) << "still reads as a big bang";
    EXPECT_LE(top, SkillFx::kCalmFlashAlpha + 1e-6f);
    EXPECT_LT(biggestJump, 0.15f) << "no frame jumps to the flash at once";
    EXPECT_FLOAT_EQ(f.fx->flash->color.a, 0);
}

TEST(SkillFx, DamageFlashesTurnedDownScaleTheHurtFlash) {
    for (const int step : Settings::kDamageFlashSteps) {
        SCOPED_TRACE(step);
        RunTestScene s;
        s.startRun();
        s.db->settings.damageFlashes = step;
        s.pc->startRoutine(s.pc->turnRed());
        float top = 0;
        for (int i = 0; i < 30; ++i) {
            s.advance(1.0 / 60);
            top = std::max(top, s.pc->redWindow->color.a);
        }
        // The full flash peaks at 0.2, so a setting of 50 would expect 0.1. The tolerance covers a
        // peak that falls between two frames.
        EXPECT_NEAR(top, 0.2f * static_cast<float>(step) / 100, 0.011f);
    }
}

TEST(SkillFx, APressBeforeTheChargeShowsNothing) {
    Fx f(UniqueSKillData::Name::BigBang);
    f.s.ig->uqd.time = 0;
    f.s.pc->useUniqueSkill();
    f.s.advance(0.1);
    EXPECT_FLOAT_EQ(f.fx->flash->color.a, 0);
}

}  // namespace
