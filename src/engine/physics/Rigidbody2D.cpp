/*
 * Links the colliders on an object to its body while that body is enabled, and has them refresh
 * their facts on each change.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::onEnable() { attachTo(this); }
void Rigidbody2D::onDisable() { attachTo(nullptr); }

void Rigidbody2D::setBodyType(BodyType type) {
    bodyType_ = type;
    for (const auto& c : gameObject().components())
        if (auto* collider = dynamic_cast<Collider2D*>(c.get()); collider && collider->body_ == this) collider->changed();
}

// Detaching clears only colliders that point at this body; attaching takes over every collider on
// the object.
void Rigidbody2D::attachTo(Rigidbody2D* body) {
    for (const auto& c : gameObject().components())
        if (auto* collider = dynamic_cast<Collider2D*>(c.get()))
            if (body || collider->body_ == this) {
                collider->body_ = body;
                collider->changed();
            }
}

}  // namespace engine
