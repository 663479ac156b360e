#pragma once
// The orthographic camera. Its object's position is the centre of the view; half the view's
// height is `orthographicSize` world units, the width follows the screen's aspect.
#include "engine/core/CanvasSize.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    const char* typeName() const override { return "Camera"; }

    float orthographicSize = 5;                 // half-height of the view, world units
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    int pixelWidth = kCanvasWidth;              // the screen the camera draws to, pixels
    int pixelHeight = kCanvasHeight;

    // The main camera is its World's: world().mainCamera(), the first enabled one.

    /// Screen positions are pixels with the origin at the bottom left.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    float halfWidth() const { return orthographicSize * static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }

    ~Camera() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
