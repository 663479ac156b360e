#pragma once
// The root of a UI tree. An overlay canvas covers the whole 1920 by 1080 canvas (the window back
// end letterboxes to exactly this space) and its graphics draw on the UI pass over the world; a
// world-space canvas sits in the world (a bar over a unit's head), sized and scaled by its
// authored UIRect and Transform, and is drawn by the canvas itself in tree order.
//
/// A canvas nested inside another canvas is drawn as part of the outer one.
#include "engine/render/SpriteBatch.h"

namespace engine {

enum class CanvasMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Renderable {
public:
    const char* typeName() const override { return "Canvas"; }

    static constexpr float kWidth = 1920;    // canvas pixels
    static constexpr float kHeight = 1080;

    CanvasMode renderMode = CanvasMode::ScreenSpaceOverlay;
    int sortingOrder = 0;                    // overlay: higher canvases draw over lower ones; world: the quads' order

    /// Overlay canvases take the whole screen: the UIRect on the object is set to it (added if
    /// missing). The UISystem does this every frame; call it to lay a canvas out before the first.
    void fitToScreen();
    bool isScreenSpace() const override { return renderMode == CanvasMode::ScreenSpaceOverlay; }
    /// World space: draws every active graphic below it, parents first. Overlay: nothing (its
    /// graphics draw themselves with the orders the UISystem gives them).
    void submit(SpriteBatch& batch) const override;
};

}  // namespace engine
