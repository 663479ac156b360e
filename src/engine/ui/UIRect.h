#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle on the canvas.
//
// Units are canvas pixels (kCanvasWidth by kCanvasHeight, origin at the bottom left, the same space as pointer
// positions). The rectangle's size is the part of the parent between the anchors plus
// `sizeDelta`; its pivot sits `anchoredPosition` away from the anchor reference point (the anchors
// blended by the pivot). Turning is the object's Transform rotation: a panel turned about its
// vertical axis (y) is drawn narrowed by the cosine of that angle.
//
/// The Transform's local position stays the truth for where the pivot is, so game code that moves
/// the object (`transform().setPosition`) and code that sets `setAnchoredPosition` agree. Anchors,
/// pivot and size are plain fields: set them before the anchored position when authoring.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

/// A plane mapping from a rectangle's local pixels (pivot origin) to the canvas or the world.
/// UI transforms are linear, so one origin and two axis vectors place every point.
struct RectMapping {
    Vector2 origin, xAxis, yAxis;
    Vector2 apply(Vector2 p) const { return origin + xAxis * p.x + yAxis * p.y; }
};

class UIRect : public Component {
public:
    const char* typeName() const override { return "UIRect"; }

    /// An axis-aligned area in the rectangle's own space (origin at the pivot), pixels.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        float xMin() const { return x; }
        float yMin() const { return y; }
        float xMax() const { return x + width; }
        float yMax() const { return y + height; }
        Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
        bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
        bool operator==(const Rect&) const = default;
    };

    Vector2 anchorMin{0.5f, 0.5f};   // 0..1 of the parent's rectangle, bottom left of the anchors
    Vector2 anchorMax{0.5f, 0.5f};   // top right of the anchors; equal to anchorMin: a fixed size
    Vector2 pivot{0.5f, 0.5f};       // 0..1 of this rectangle: the point that is placed and turned about
    Vector2 sizeDelta{100, 100};     // size beyond the anchors' span (the size when anchors meet)

    // Placement
    Vector2 anchoredPosition() const;                 // pivot relative to the anchor reference point
    void setAnchoredPosition(Vector2 p);
    Vector2 size() const;                             // the rectangle's width and height
    void setSize(Vector2 size);                       // keeps the anchors, changes sizeDelta
    Rect rect() const;                                // this rectangle around its pivot, local pixels
    UIRect* parentRect() const;                       // the rectangle of the parent object, or null

    // World space: canvas pixels on an overlay canvas, world units on camera and world canvases
    /// Corners: bottom-left, bottom-right, top-right, top-left (the Quad order).
    void worldCorners(Vector2 out[4]) const;
    Vector2 localToCanvas(Vector2 local) const;       // a local point (pivot origin) to world space
    RectMapping mapping() const;                      // local pixels to world space, laid out now
    /// A screen point to this rectangle's local space (pivot origin, before scale), looking down
    /// the z axis onto the rectangle's plane. False when the plane is seen edge on (a panel turned
    /// by 90 degrees); `local` is then (0, 0).
    /// The camera is the one of the rectangle's canvas (none for an overlay); the overload takes
    /// it from the caller.
    bool screenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    bool screenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const;
    bool containsScreenPoint(Vector2 screen) const;   // the point falls inside rect()

private:
    friend class UISystem;
    Vector2 anchorReference() const;                  // in the parent's local space
    Vector2 parentSize() const;
    void sync() const;                                // takes up moves made through the Transform
    void applyLayout();                               // writes the anchored position to the Transform
    void layoutChain();                               // applyLayout for every rectangle above, then this

    mutable Vector2 anchored_{};
    mutable Vector2 written_{};                       // the local position last written or read
    mutable bool synced_ = false;
};

/// Screen to a rectangle's local point; free form for callers that hold an optional rectangle.
bool screenPointToLocalPointInRectangle(const UIRect& rect, Vector2 screen, Vector2& local);
bool rectangleContainsScreenPoint(const UIRect& rect, Vector2 screen);

}  // namespace engine
