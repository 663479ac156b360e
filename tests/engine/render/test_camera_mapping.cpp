/*
 * Pins down the mapping between world units, canvas pixels and SDL rows. Camera converts points
 * both ways with the origin at the bottom left, while CanvasView::map() gives SDL positions
 * counted from the top. The cases check that the two agree, and that scale follows the camera's
 * orthographic size.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlCanvas.h"

using namespace engine;

TEST(CameraMapping, WorldViewLandsWhereTheCameraSaysAndFlipsY) {
    struct Case {
        Vector3 camera;
        Vector2 world;
        Vector2 canvas;   // bottom-left origin
    };
    // 1080 pixels over 10 units: 108 pixels a unit, the camera's position at the centre.
    const Case cases[] = {
        {{0, 0, -10}, {0, 0}, {960, 540}},
        {{0, 0, -10}, {1, 1}, {1068, 648}},
        {{0, 0, -10}, {-8.888889f, -5}, {0, 0}},
        {{3, -2, -10}, {3, -2}, {960, 540}},
        {{3, -2, -10}, {3, 3}, {960, 1080}},
        {{-100.5f, 40, -10}, {-101.5f, 39}, {852, 432}},
    };
    for (const Case& c : cases) {
        World w;
        auto& cam = w.createObject("Main Camera").addComponent<Camera>();
        cam.transform().setPosition(c.camera);
        // For the last case the point lies one unit left of and below the camera: 960 - 108 = 852
        // and 540 - 108 = 432.
        const Vector3 s = cam.worldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(s.x, c.canvas.x, 1e-2f);
        EXPECT_NEAR(s.y, c.canvas.y, 1e-2f);
        const SDL_FPoint p = CanvasView::world(cam).map(c.world);
        EXPECT_NEAR(p.x, c.canvas.x, 1e-2f);
        EXPECT_NEAR(p.y, kCanvasHeight - c.canvas.y, 1e-2f);   // SDL rows count from the top
        const Vector3 back = cam.screenToWorldPoint({c.canvas.x, c.canvas.y, 0});
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
    }
}

TEST(CameraMapping, OrthographicSizeSetsTheScale) {
    World w;
    auto& cam = w.createObject("cam").addComponent<Camera>();
    cam.orthographicSize = 2.5f;   // zoomed in twice
    const CanvasView v = CanvasView::world(cam);
    // The view is 2 * 2.5 = 5 units high, so 1080 / 5 = 216 pixels a unit.
    EXPECT_NEAR(v.scale, 216, 1e-3f);
    EXPECT_NEAR(cam.halfWidth(), 2.5f * 16 / 9, 1e-4f);
}

TEST(CameraMapping, ScreenViewIsCanvasPixelsFromTheBottomLeft) {
    const CanvasView v = CanvasView::screen();
    const SDL_FPoint p = v.map({0, 0});
    const SDL_FPoint q = v.map({1920, 1080});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 1080);
    EXPECT_FLOAT_EQ(q.x, 1920);
    EXPECT_FLOAT_EQ(q.y, 0);
}
