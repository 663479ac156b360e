#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
Quaternion conjugate(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
float safeInverse(float s) { return s != 0 ? 1.0f / s : 0.0f; }

/// True when `p` and every ancestor have no turn and a scale of one: then a point moves from
/// p's space to the world by p's world position alone. The full path would turn it by the
/// identity and scale it by one, which gives the same numbers (up to the sign of a zero), so
/// plain trees (the usual case: groups, pools, a thing carried by another) skip the quaternions.
bool plainChain(const Transform* p) {
    for (; p; p = p->parent())
        if (!(p->localRotation() == Quaternion{}) || !(p->localScale() == Vector3{1, 1, 1})) return false;
    return true;
}
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::childCount() const { return owner_.childCount(); }
Transform& Transform::getChild(std::size_t index) const { return owner_.getChild(index).transform(); }

Vector3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    return plainChain(p) ? p->position() + localPosition_ : p->transformPoint(localPosition_);
}

void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    if (!p)
        localPosition_ = world;
    else
        localPosition_ = plainChain(p) ? world - p->position() : p->inverseTransformPoint(world);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    const Transform* p = parent();
    localRotation_ = p ? conjugate(p->rotation()) * q : q;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale().scaled(localScale_) : localScale_;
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
