#pragma once
// The on-screen movement stick: a container image with a knob image as child 0. Pointer down
// and drag turn the pointer's place into InputDirection (length at most 1) and move the knob;
// pointer up returns both to rest. On desktop the arrow keys, the bound moving keys (W A S D
// unless changed), a gamepad's d-pad and its left stick steer it too, while held: the hero walks
// at its one speed whichever way the direction comes.
//
/// No pause check: the stick answers the pointer during a pause too; the hero just doesn't walk.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Image;
}

class Handler : public engine::Component, public engine::PointerHandler {
public:
    const char* typeName() const override { return "Handler"; }

    engine::Image* jsContainer = nullptr;   // the image on this object; its rectangle is the stick's area
    engine::Image* joystick = nullptr;      // the knob: the image on child 0
    engine::Vector3 InputDirection{};       // x, y in -1..1, length <= 1, z = 0; zero at rest

    // Pointer events routed by the UI (window pixels, origin bottom left)
    void onPointerDown(const engine::PointerEvent& e) override;   // the same as a drag
    void onDrag(const engine::PointerEvent& e) override;          // direction from the pointer's place
    void onPointerUp(const engine::PointerEvent& e) override;     // back to rest

    void start() override;
    void update() override;                 // keyboard and gamepad steering
    /// Where the keys and the pad steer now: a unit direction from keys or the d-pad, else the
    /// stick as it stands (zero when nothing is held).
    static engine::Vector2 steering(const engine::Input& input);
    void onDisable() override;              // put away (the results hide it): back to rest, nothing held

private:
    void takeImages();                      // the container on this object, the knob on child 0
    void setDirection(engine::Vector2 d);   // clamps to length 1 and places the knob
    bool pointerHeld_ = false;              // a press on the stick is down now
    engine::Vector2 pointerDirection_{};    // where the finger points, unclamped
    bool keysSteering_ = false;             // the keys or the pad set the direction last frame
};
