// The animation triggers the units fire: the hero's "run"/"idle" from the stick, an archer's
// "run" and "attack" on its state changes; and the controllers handed over by setting().
#include "FieldFixture.h"

namespace fieldtest {
namespace {

using Triggers = Field;

TEST_F(Triggers, SettingInstallsTheControllers) {
    EXPECT_EQ(pcAnimator->controller(), &unitLooks);
    FollowerController& f = spawn<FollowerController>({3, 0, 0}, monsterRecord());
    EXPECT_EQ(f.ani, f.gameObject().getComponent<engine::Animator>());
    EXPECT_EQ(f.ani->controller(), &unitLooks);
    f.setting(ig, monsterRecord(), nullptr);
    EXPECT_EQ(f.ani->controller(), &unitLooks) << "no controller leaves the one it has";
}

TEST_F(Triggers, HeroRunsWhileTheStickIsPushedAndIdlesAtRest) {
    input.keyDown(engine::Key::Right);
    steps(3);
    EXPECT_TRUE(pcAnimator->isInState("run"));
    input.keyUp(engine::Key::Right);
    steps(3);
    EXPECT_TRUE(pcAnimator->isInState("idle"));
}

TEST_F(Triggers, PausedOrSpeedlessHeroFiresNothing) {
    pcAnimator->play("attack");
    input.keyDown(engine::Key::Right);
    InGameManager::isStop = true;
    steps(3);
    EXPECT_TRUE(pcAnimator->isInState("attack"));
    InGameManager::isStop = false;
    pc->curHd.speed = 0;
    steps(3);
    EXPECT_TRUE(pcAnimator->isInState("attack"));
}

TEST_F(Triggers, ArcherShowsRunFarAwayAndAttackInRange) {
    ArcherController& a = spawn<ArcherController>({0, 9, 0}, monsterRecord(10, 1, 0));
    a.md.reload = 0.01f;
    steps(2);
    EXPECT_TRUE(a.ani->isInState("run"));
    a.transform().setPosition({0, 5, 0});
    steps(2);   // in range: "attack", and a throw records the state
    EXPECT_TRUE(a.ani->isInState("attack"));
    EXPECT_EQ(a.previousState, ArcherController::State::Attack);
    a.transform().setPosition({0, 9, 0});
    steps(2);
    EXPECT_TRUE(a.ani->isInState("run"));
}

}  // namespace
}  // namespace fieldtest
