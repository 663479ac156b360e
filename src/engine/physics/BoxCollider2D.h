#pragma once
// A box collider. It turns with its object's world rotation about z and scales with its lossy
// scale (x and y separately).
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Shape::Box) {}
    const char* typeName() const override { return "BoxCollider2D"; }

    Vector2 size{1, 1};        // full width and height before scale, world units
};

}  // namespace engine
