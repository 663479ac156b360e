#pragma once
#include <vector>
// The root of a UI tree, in one of three modes:
//
//   ScreenSpaceOverlay  the tree is laid out in canvas pixels (kCanvasWidth by kCanvasHeight, origin bottom left;
//                       the window back end letterboxes to exactly this space): an element's
//                       world position is its screen position
//   ScreenSpaceCamera   the same picture, but the canvas stands in front of a camera and follows
//                       it, so an element's world position is in world units: moving an element
//                       to a world point (camera.screenToWorldPoint of a touch) puts it under
//                       the finger. Drawn on the UI pass like an overlay
//   WorldSpace          the canvas sits in the world (a bar over a unit's head), sized and scaled
//                       by its authored UIRect and Transform, and is drawn by the canvas itself
//                       in the world pass, in tree order, at its sortingOrder
//
/// A canvas nested inside another canvas is part of the outer one: the outermost decides.
#include "engine/core/CanvasSize.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

enum class CanvasMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Renderable {
public:
    const char* typeName() const override { return "Canvas"; }

    static constexpr float kWidth = kCanvasWidth;    // canvas pixels, as floats for layout
    static constexpr float kHeight = kCanvasHeight;

    CanvasMode renderMode = CanvasMode::ScreenSpaceOverlay;
    int sortingOrder = 0;                    // screen canvases: higher draws over lower; world: the quads' order
    const Camera* worldCamera = nullptr;     // ScreenSpaceCamera: the camera to stand before (null: the main one)
    float planeDistance = 100;               // ScreenSpaceCamera: world units in front of the camera

    Canvas() = default;
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Every canvas of a World is in world().canvases(), so the UI finds them without a scan of
    // every component.

    static Canvas* rootOf(const GameObject& o);   // the outermost canvas over an object (itself included), or null
    bool isScreenCanvas() const { return renderMode != CanvasMode::WorldSpace; }
    /// The camera that turns screen points into this canvas's world space; null for overlays.
    const Camera* eventCamera() const;
    /// Screen canvases take the whole screen: the UIRect on the object is set to it (added if
    /// missing). The UISystem does this every frame; call it to lay a canvas out before the first.
    void fitToScreen();
    bool isScreenSpace() const override { return isScreenCanvas(); }
    /// World space: draws every active graphic below it, parents first. Screen canvases: nothing
    /// (their graphics draw themselves with the orders the UISystem gives them).
    void submit(SpriteBatch& batch) const override;

protected:
    void onAttach() override;
};

}  // namespace engine
