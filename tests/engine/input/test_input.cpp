#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {
// Counts what the physics steps and the update phase of each frame saw.
struct Watcher : Component {
    Input* input = nullptr;
    int stepDowns = 0, updateDowns = 0, spaceSteps = 0;
    const char* typeName() const override { return "Watcher"; }
    void fixedUpdate() override {
        stepDowns += input->getMouseButtonDown();
        spaceSteps += input->getKeyDown(Key::Space);
    }
    void update() override { updateDowns += input->getMouseButtonDown(); }
};
}  // namespace

TEST(Input, APressIsHeldUntilAFrameWithAStepAndSeenByItsFirstStepOnly) {
    World w;
    Input input(w.time());
    w.addSystem(input);
    auto& watcher = w.createObject("W").addComponent<Watcher>();
    watcher.input = &input;

    // The first headless frame of 1/60 s runs no physics step: the press must wait for the next.
    input.pointerDown({100, 200});
    input.keyDown(Key::Space);
    w.runFrame(1.0f / 60);
    EXPECT_EQ(w.stepsThisFrame(), 0);
    EXPECT_EQ(watcher.stepDowns, 0);
    EXPECT_TRUE(input.pointerEvents().empty());

    w.runFrame(1.0f / 60);
    EXPECT_EQ(watcher.stepDowns, 1);
    EXPECT_EQ(watcher.updateDowns, 1);
    EXPECT_EQ(watcher.spaceSteps, 1);
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].type, PointerEvent::Type::Down);

    // A frame with two steps: only the first sees a new press.
    for (int i = 0; i < 10 && w.stepsThisFrame() != 2; ++i) {
        input.pointerUp({100, 200});
        input.pointerDown({5, 5});
        w.runFrame(1.0f / 30);
    }
    EXPECT_EQ(w.stepsThisFrame(), 2);
    EXPECT_EQ(watcher.stepDowns, 2);
    w.runFrame(1.0f / 60);
    EXPECT_EQ(watcher.stepDowns, 2) << "a press is never seen twice";
    EXPECT_TRUE(input.getMouseButton());
}
