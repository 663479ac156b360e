#pragma once
// A box collider. It turns with its object's world rotation about z and scales with its lossy
// scale (x and y separately).
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Shape::Box) { extent_[0] = extent_[1] = 1; }
    const char* typeName() const override { return "BoxCollider2D"; }

    Vector2 size() const { return {extent_[0], extent_[1]}; }   // full width and height before scale, world units; 1 by 1 at first
    void setSize(Vector2 size) {
        extent_[0] = size.x;
        extent_[1] = size.y;
        changed();
    }
};

}  // namespace engine
