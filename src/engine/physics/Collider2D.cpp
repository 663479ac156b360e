/*
 * Keeps a collider's registration with the PhysicsWorld in step with its enabled state. The
 * setters store their value and then call changed, which refreshes the world's copy only while the
 * collider is registered; otherwise the next add copies the current values.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
    if (physics_) physics_->remove(*this);
}

void Collider2D::onEnable() {
    // Settled before add, whose copied facts include isUnit, which reads body_.
    body_ = nullptr;
    if (auto* rb = gameObject().getComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) body_ = rb;
    // A PhysicsWorld added later finds this collider on its first step.
    if (auto* physics = world().system<PhysicsWorld>()) physics->add(*this);
}

void Collider2D::onDisable() {
    if (physics_) physics_->remove(*this);
}

void Collider2D::setOffset(Vector2 offset) {
    offset_ = offset;
    changed();
}

void Collider2D::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    changed();
}

void Collider2D::changed() {
    if (physics_) physics_->refresh(*this);
}

}  // namespace engine
