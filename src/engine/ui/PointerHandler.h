#pragma once
// What a component implements to receive pointer events from the UISystem. Put it on the same
// object as the rectangle (or on an ancestor of the graphic that is hit): a press goes to the
// nearest object, from the topmost raycast target under the pointer up through its parents,
// that carries an enabled handler.
//
/// Drag and up go to the object that took the down, wherever the pointer is by then; click
/// follows the up when the pointer is released over that same object.
#include "engine/input/Input.h"

namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace engine
