// The movement stick: pointer and keyboard give a direction of length at most 1; the hero walks
// at full speed along it, fires "run"/"idle" and turns its sprite only when the facing turns.
#include "../support/CaseNames.h"
#include "FieldFixture.h"

namespace fieldtest {
namespace {

// Each helper feeds one pointer event and then runs a single fixed step, so a test can check the
// result straight after the call. The pointer must be pressed before it is dragged or released, as
// a drag belongs to the stick that took the press.
class Stick : public Field {
protected:
    // The knob is found by position, as the first child of the stick's object, so changing the
    // order of the children breaks these tests.
    engine::UIRect& knob() { return *stick->gameObject().getChild(0).getComponent<engine::UIRect>(); }
    void press(Vector2 p) {
        input.pointerDown(p);
        steps(1);
    }
    void dragTo(Vector2 p) {
        input.pointerMove(p);
        steps(1);
    }
    void release(Vector2 p) {
        input.pointerUp(p);
        steps(1);
    }
};

struct StickCase {
    const char* label;
    Vector2 pointer;      // window pixels; the container is 300 by 300 about (300, 300)
    // The offset from the centre divided by the half width of 150, then shortened to length 1 if
    // longer. (375, 300) is 75 right of the centre, and 75 / 150 gives 0.5.
    Vector3 direction;
};
// GoogleTest finds this by argument lookup and prints the label when a case fails, in place of the
// struct's raw bytes.
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.label; }

class StickDirection : public Stick, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDirection, PointerPlaceGivesTheDirectionAndMovesTheKnob) {
    const StickCase c = GetParam();
    InGameManager::isStop = true;   // the stick answers during a pause too
    press(c.pointer);
    EXPECT_NEAR(stick->InputDirection.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(stick->InputDirection.y, c.direction.y, 1e-5f);
    EXPECT_FLOAT_EQ(stick->InputDirection.z, 0);
    EXPECT_LE(stick->InputDirection.magnitude(), 1 + 1e-6f);
    // The knob travels at most 120 from its rest place. Halfway right is 0.5 * 120 = 60, and at
    // the corner the knob sits at about 84.9 on both axes.
    EXPECT_NEAR(knob().anchoredPosition().x, c.direction.x * 120, 1e-3f);
    EXPECT_NEAR(knob().anchoredPosition().y, c.direction.y * 120, 1e-3f);
}

// In the corner case both offsets are 149 / 150 = 0.993, a length of about 1.405. Dividing by that
// length gives 0.7071 on each axis, so a diagonal push is no stronger than a straight one.
INSTANTIATE_TEST_SUITE_P(
    Handler, StickDirection,
    ::testing::Values(StickCase{"the centre", {300, 300}, {0, 0, 0}},
                      StickCase{"the right edge", {450, 300}, {1, 0, 0}},
                      StickCase{"halfway right", {375, 300}, {0.5f, 0, 0}},
                      StickCase{"halfway down", {300, 225}, {0, -0.5f, 0}},
                      StickCase{"a corner at length 1", {449, 449}, {0.70710677f, 0.70710677f, 0}}),
    testsupport::ByLabel());

TEST_F(Stick, DragBeyondTheEdgeStaysAtLengthOneAndReleaseRests) {
    press({300, 300});
    dragTo({900, 300});   // far outside: drag still goes to the stick that took the down
    // The pointer is 600 from the centre, a raw value of 4, which is cut to 1.
    EXPECT_NEAR(stick->InputDirection.x, 1, 1e-6f);
    release({900, 300});
    EXPECT_EQ(stick->InputDirection, Vector3{});
    EXPECT_EQ(knob().anchoredPosition(), Vector2{});
}

TEST_F(Stick, HeroWalksAtFullSpeedWhateverThePush) {
    pc->curHd.speed = 5;
    // 10 / 150 is a push of about 0.07. If the walk scaled with the push, this stretch would be
    // some fifteen times shorter than the full one.
    press({310, 300});   // a short push
    const float x0 = hero->transform().position().x;
    steps(10);
    const float shortWalk = hero->transform().position().x - x0;
    dragTo({450, 300});   // a full push
    const float x1 = hero->transform().position().x;
    steps(10);
    const float fullWalk = hero->transform().position().x - x1;
    // At speed 5 the hero covers 0.05 in a step, so ten steps give 0.5 for either push.
    EXPECT_NEAR(shortWalk, 10 * 0.05f, 1e-3f);
    EXPECT_NEAR(fullWalk, shortWalk, 1e-4f);
    release({450, 300});
    // release() has already run one step, so this is the place where the hero came to rest. Five
    // more steps must not move it.
    const Vector3 stop = hero->transform().position();
    steps(5);
    EXPECT_EQ(hero->transform().position(), stop) << "released: stands on the next step";
}

TEST_F(Stick, FacingFlipsOnlyWhenItTurnsAndStraightUpCountsAsLeft) {
    auto* sr = hero->getComponent<engine::SpriteRenderer>();
    press({450, 300});
    EXPECT_FALSE(sr->flipX);
    EXPECT_EQ(js->b, 1);
    dragTo({300, 450});   // straight up
    // One step beyond dragTo's own, so that the new direction has had a whole step to reach the
    // hero before the facing is read.
    steps(1);
    EXPECT_TRUE(sr->flipX);
    EXPECT_EQ(js->b, -1);
    sr->flipX = false;   // a stray change: the stick only touches the sprite on a turn
    // Up already counted as left, so this drag changes the direction but not the facing. The
    // sprite keeps the false written by hand, which shows that flipX is not rewritten on each
    // step.
    dragTo({200, 300});
    steps(1);
    EXPECT_FALSE(sr->flipX);
    dragTo({450, 300});
    steps(1);
    EXPECT_FALSE(sr->flipX);
    // flipX was false before this turn as well, so b going from -1 to 1 is what shows that the
    // turn was noticed.
    EXPECT_EQ(js->b, 1);
}

TEST_F(Stick, NoWalkWhilePausedOrAtSpeedZero) {
    press({450, 300});
    InGameManager::isStop = true;
    // Read after the pause is set, because press() has already run a step in which the hero could
    // walk.
    const Vector3 p = hero->transform().position();
    steps(5);
    EXPECT_EQ(hero->transform().position(), p);
    InGameManager::isStop = false;
    pc->curHd.speed = 0;
    steps(5);
    EXPECT_EQ(hero->transform().position(), p);
    EXPECT_EQ(js->direction, Vector3{}) << "speed 0 returns before reading the stick";
}

TEST_F(Stick, KeysSteerWhileHeldThenRest) {
    input.keyDown(engine::Key::D);
    // A letter and an arrow together: right plus up is (1, 1), which is shortened to 0.7071 on
    // each axis like a corner push of the pointer.
    input.keyDown(engine::Key::Up);
    steps(1);
    EXPECT_NEAR(stick->InputDirection.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(stick->InputDirection.y, 0.70710677f, 1e-5f);
    const float x0 = hero->transform().position().x;
    steps(4);
    EXPECT_GT(hero->transform().position().x, x0);
    input.keyUp(engine::Key::Up);
    steps(1);
    // Letting go of one key works the direction out again from those still held, so the stick goes
    // to full right and does not keep the diagonal's 0.7071.
    EXPECT_EQ(stick->InputDirection, (Vector3{1, 0, 0}));
    input.keyUp(engine::Key::D);
    steps(1);
    EXPECT_EQ(stick->InputDirection, Vector3{});
    EXPECT_EQ(knob().anchoredPosition(), Vector2{});
}

TEST_F(Stick, OpposedKeysCancelAndArrowsEqualLetters) {
    input.keyDown(engine::Key::Left);
    input.keyDown(engine::Key::D);
    // Left gives -1 and D gives +1, so the sum is zero although two keys are down. Releasing D
    // leaves the -1 of Left, with no need to press it again.
    steps(1);
    EXPECT_EQ(stick->InputDirection, Vector3{});
    input.keyUp(engine::Key::D);
    steps(1);
    EXPECT_EQ(stick->InputDirection, (Vector3{-1, 0, 0}));
    input.keyUp(engine::Key::Left);
    input.keyDown(engine::Key::S);
    steps(1);
    EXPECT_EQ(stick->InputDirection, (Vector3{0, -1, 0}));
}

TEST_F(Stick, ReleasingKeysLeavesAFingerOnTheStickInCharge) {
    press({300, 375});   // finger pushes up, half way
    input.keyDown(engine::Key::A);
    steps(1);
    // While a key is held it replaces the finger's direction instead of adding to it: no trace of
    // the upward 0.5 is left.
    EXPECT_EQ(stick->InputDirection, (Vector3{-1, 0, 0}));
    input.keyUp(engine::Key::A);
    steps(1);
    EXPECT_NEAR(stick->InputDirection.y, 0.5f, 1e-5f) << "the finger's way comes back";
    EXPECT_NEAR(stick->InputDirection.x, 0, 1e-5f);
    // The finger never left the stick, so it can go on dragging after the key is up: 150 / 150
    // gives 1.
    dragTo({300, 450});
    EXPECT_NEAR(stick->InputDirection.y, 1, 1e-6f);
}

}  // namespace
}  // namespace fieldtest
