#pragma once
// The base of the 2D collider shapes (CircleCollider2D, BoxCollider2D).
//
// A collider takes part in the physics while it is enabled and its object is active in the
// hierarchy. Its shape follows its object: the offset and the size turn and scale with the object's
// world rotation about z and its lossy scale. What moves it is the object's Rigidbody2D:
//   no Rigidbody2D, or a disabled one   fixed: moved only by logic, never pushed
//   Rigidbody2D, bodyType Kinematic     the same: moved only by logic, never pushed
//   Rigidbody2D, bodyType Dynamic       a unit: pushed out of every other solid collider it overlaps
/// Contacts go to the components of the collider's own object (not its parents).
/// Its facts (offset, trigger, radius or size, and its body's type) change only through setters,
/// which tell the physics: it keeps a flat copy of them for its step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

class PhysicsWorld;

class Collider2D : public Component {
public:
    enum class Shape : std::uint8_t { Circle, Box };

    Vector2 offset() const { return offset_; }     // centre in the object's local space
    void setOffset(Vector2 offset);
    bool isTrigger() const { return isTrigger_; }  // triggers report trigger begins; they never push nor are pushed
    void setTrigger(bool trigger);

    Shape shape() const { return shape_; }
    Rigidbody2D* attachedRigidbody() const { return body_; }   // enabled Rigidbody2D on its object, or null
    bool isUnit() const;                                       // solid and on a Dynamic body
    bool inPlay() const { return physics_ != nullptr; }        // registered with a PhysicsWorld

    ~Collider2D() override;
    void onEnable() override;
    void onDisable() override;

protected:
    explicit Collider2D(Shape shape) : shape_(shape) {}
    void changed();   // a fact changed: the physics copies it again

    float extent_[2] = {0.5f, 0};    // the circle's radius, or the box's full width and height

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    Shape shape_;
    Vector2 offset_{};
    bool isTrigger_ = false;
    PhysicsWorld* physics_ = nullptr;   // set while registered
    int slot_ = -1;                     // index in the world's list of colliders
    std::uint32_t id_ = 0;              // new on every registration, so old contacts never match again
    Rigidbody2D* body_ = nullptr;
};

inline bool Collider2D::isUnit() const {
    return !isTrigger_ && body_ && body_->bodyType() == Rigidbody2D::BodyType::Dynamic;
}

}  // namespace engine
