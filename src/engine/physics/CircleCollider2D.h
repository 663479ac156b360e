#pragma once
// A circle collider. The radius scales by the larger of the object's |x| and |y| lossy scale.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    const char* typeName() const override { return "CircleCollider2D"; }

    float radius = 0.5f;       // world units before scale
};

}  // namespace engine
