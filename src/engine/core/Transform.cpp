#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
Quaternion conjugate(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
float safeInverse(float s) { return s != 0 ? 1.0f / s : 0.0f; }
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::childCount() const { return owner_.childCount(); }
Transform& Transform::getChild(std::size_t index) const { return owner_.getChild(index).transform(); }

void Transform::refresh() const {
    const bool plainHere = localRotation_ == Quaternion{} && localScale_ == Vector3{1, 1, 1};
    const Transform* p = parent();
    if (!p) {
        world_ = {localPosition_, localScale_, plainHere};
    } else {
        // The parent's first, so that a fresh transform always has a fresh parent.
        const WorldValues& up = p->world();
        // Under a plain chain (the usual case: groups, pools, a thing carried by another) a
        // point moves to the world by the parent's position alone. The full path would turn it
        // by the identity and scale it by one, which gives the same numbers (up to the sign of
        // a zero), so the plain case skips the quaternions.
        world_ = {up.plain ? up.position + localPosition_ : p->transformPoint(localPosition_),
                  up.scale.scaled(localScale_), up.plain && plainHere};
    }
    stale_ = false;
}

void Transform::forget() {
    stale_ = true;
    forgetBelow();
}

void Transform::forgetBelow() {
    for (GameObject* child : owner_.children()) child->transform().moved();
}

void Transform::placed(const Transform* p) {
    if (stale_) return;   // and so is everything below
    // Fresh: so is the parent, whose values are the ones refresh would take.
    if (!p) {
        world_.position = localPosition_;
    } else {
        const WorldValues& up = p->world_;
        if (!up.plain) {
            forget();
            return;
        }
        world_.position = up.position + localPosition_;
    }
    forgetBelow();
}

// Flattened: movers and the physics' push call this for every moving object every step, and
// the placing it ends with is most of it.
[[gnu::flatten]] void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    if (!p) {
        localPosition_ = world;
    } else {
        const WorldValues& up = p->world();
        localPosition_ = up.plain ? world - up.position : p->inverseTransformPoint(world);
    }
    placed(p);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    const Transform* p = parent();
    localRotation_ = p ? conjugate(p->rotation()) * q : q;
    moved();
}

Vector3 Transform::transformPoint(Vector3 local) const {
    return position() + rotation().rotate(lossyScale().scaled(local));
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    Vector3 s = lossyScale();
    Vector3 v = conjugate(rotation()).rotate(world - position());
    return {v.x * safeInverse(s.x), v.y * safeInverse(s.y), v.z * safeInverse(s.z)};
}

}  // namespace engine
