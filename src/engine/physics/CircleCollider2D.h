#pragma once
// A circle collider. The radius scales by the larger of the object's |x| and |y| lossy scale.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    const char* typeName() const override { return "CircleCollider2D"; }

    float radius() const { return extent_[0]; }   // world units before scale; 0.5 at first
    void setRadius(float radius) {
        extent_[0] = radius;
        changed();
    }
};

}  // namespace engine
