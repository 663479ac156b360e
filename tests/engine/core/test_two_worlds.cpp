// Two Worlds in one process (a menu's own canvas and camera beside a run, tests side by side)
// keep their registries apart: cameras, canvases, drawables and tags.
#include <gtest/gtest.h>

#include "../ui/UiScene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {
// The x tells the cameras of two Worlds apart. The object is active, so mainCamera() finds the
// camera without a frame being run.
Camera& addCamera(World& w, float x) {
    auto& cam = w.createObject("Main Camera").addComponent<Camera>();
    cam.transform().setPosition({x, 0, -10});
    return cam;
}
}  // namespace

TEST(TwoWorlds, EachHasItsOwnMainCamera) {
    World a, b;
    Camera& camA = addCamera(a, 1);
    EXPECT_EQ(a.mainCamera(), &camA);
    EXPECT_EQ(b.mainCamera(), nullptr) << "the other World's camera is not this one's";

    Camera& camB = addCamera(b, 2);
    EXPECT_EQ(b.mainCamera(), &camB);
    EXPECT_EQ(a.mainCamera(), &camA) << "a later camera elsewhere does not take over";

    // With its only camera inactive, World a has none: it does not fall back on the one in b, and
    // reactivating brings its own back.
    camA.gameObject().setActive(false);
    EXPECT_EQ(a.mainCamera(), nullptr);
    EXPECT_EQ(b.mainCamera(), &camB);
    camA.gameObject().setActive(true);
    EXPECT_EQ(a.mainCamera(), &camA);
}

TEST(TwoWorlds, ACameraCanvasStandsBeforeItsOwnWorldsCamera) {
    World a, b;
    addCamera(a, 100);   // enabled first: it used to be every World's main camera
    Camera& camB = addCamera(b, -3);
    auto& canvas = b.createObject("Canvas").addComponent<Canvas>();
    canvas.renderMode = CanvasMode::ScreenSpaceCamera;
    EXPECT_EQ(canvas.eventCamera(), &camB);
    // The canvas takes its place from its event camera, so x is -3; with the camera of World a it
    // would be 100.
    canvas.fitToScreen();
    EXPECT_FLOAT_EQ(canvas.transform().position().x, -3);
}

TEST(TwoWorlds, CanvasesAndPointersStayInTheirWorld) {
    uitest::UiScene a, b;
    auto& img = a.image("Panel", nullptr, {0, 0}, {100, 100});
    // Asserted because the lists are indexed next. Each scene brings one canvas of its own.
    ASSERT_EQ(a.world.canvases().items().size(), 1u);
    ASSERT_EQ(b.world.canvases().items().size(), 1u);
    EXPECT_NE(a.world.canvases().items()[0], b.world.canvases().items()[0]);
    EXPECT_EQ(a.ui.raycast({50, 50}), &img);
    EXPECT_EQ(b.ui.raycast({50, 50}), nullptr) << "a press in one World never lands in the other";
    b.ui.refresh();
    // The raycast alone would not reveal a foreign graphic that is listed but not hit, so the list
    // itself is walked.
    for (const Graphic* g : b.ui.screenGraphics()) EXPECT_NE(g, &img);
}

TEST(TwoWorlds, DrawablesAreCollectedOnlyFromTheirWorld) {
    uitest::UiScene a, b;
    a.image("A1", nullptr, {0, 0}, {10, 10});
    a.image("A2", nullptr, {20, 0}, {10, 10});
    b.image("B1", nullptr, {0, 0}, {10, 10});
    SpriteBatch worldBatch, screenBatch;
    Renderable::collect(a.world, worldBatch, screenBatch);
    EXPECT_EQ(screenBatch.quads().size(), 2u);
    // The same batches are used again: a count of 1 after 2 shows that collect replaces their
    // contents.
    Renderable::collect(b.world, worldBatch, screenBatch);
    EXPECT_EQ(screenBatch.quads().size(), 1u);
    // Torn down, one World's drawables leave the other's list as it was.
    {
        // Destroyed with its drawable at the end of this block, before World a is collected again.
        uitest::UiScene c;
        c.image("C1", nullptr, {0, 0}, {10, 10});
    }
    Renderable::collect(a.world, worldBatch, screenBatch);
    EXPECT_EQ(screenBatch.quads().size(), 2u);
}

TEST(TwoWorlds, TagNumbersAreTheirWorldsOwn) {
    World a, b;
    auto& inA = a.createObject("x");
    inA.setTag("first-in-a");
    auto& inB = b.createObject("y");
    inB.setTag("only-in-b");
    EXPECT_EQ(inB.tagId(), inA.tagId()) << "each World numbers its tags from its own start";
    // The same tag text in b gets a number from b's own table, different from the one only-in-b
    // has there.
    inB.setTag("first-in-a");
    EXPECT_EQ(b.tagId("first-in-a"), inB.tagId());
    EXPECT_NE(b.tagId("only-in-b"), inB.tagId());
}
