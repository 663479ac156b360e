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

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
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
