#pragma once
// Position, rotation and scale of one GameObject, relative to its parent.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Local values, relative to the parent
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { localRotation_ = Quaternion::euler(deg.x, deg.y, deg.z); }

    // World values, through every ancestor
    Vector3 position() const;                         // world position
    void setPosition(Vector3 p);                      // keeps the parent, changes the local position
    Quaternion rotation() const;                      // world rotation
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg.x, deg.y, deg.z)); }
    Vector3 lossyScale() const;                       // product of the scales up the tree
    void translate(Vector3 delta) { setPosition(position() + delta); }

    Vector3 transformPoint(Vector3 local) const;      // local point of this transform -> world
    Vector3 inverseTransformPoint(Vector3 world) const;

    // Tree shortcuts
    Transform* parent() const;
    std::size_t childCount() const;
    Transform& getChild(std::size_t index) const;
    GameObject& gameObject() const { return owner_; }

private:
    GameObject& owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
