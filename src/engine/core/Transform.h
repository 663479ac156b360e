#pragma once
// Position, rotation and scale of one GameObject, relative to its parent. The world position and
// scale are kept once worked out, until this transform or an ancestor changes: a crowd's pooled
// objects then never climb their parents' chain to be read.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Local values, relative to the parent
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        placed(parent());
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q;
        moved();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg.x, deg.y, deg.z)); }

    // World values, through every ancestor
    Vector3 position() const { return world().position; }
    void setPosition(Vector3 p);                      // keeps the parent, changes the local position
    Quaternion rotation() const;                      // world rotation
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg.x, deg.y, deg.z)); }
    Vector3 lossyScale() const { return world().scale; }   // product of the scales up the tree
    void translate(Vector3 delta) { setPosition(position() + delta); }

    Vector3 transformPoint(Vector3 local) const;      // local point of this transform -> world
    Vector3 inverseTransformPoint(Vector3 world) const;

    // Tree shortcuts
    Transform* parent() const;
    std::size_t childCount() const;
    Transform& getChild(std::size_t index) const;
    GameObject& gameObject() const { return owner_; }
    void prefetch() const {   // both ends: it may straddle two lines
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this + 1) - 1);
    }

    /// Forgets the world values of this transform and everything under it: its local values
    /// or its parent changed.
    void moved() {
        if (!stale_) forget();
    }

private:
    /// The world position and scale, and whether this transform and every ancestor have no turn
    /// and a scale of one (then a child's world position is this one plus its local position).
    struct WorldValues {
        Vector3 position;
        Vector3 scale;
        bool plain;
    };
    const WorldValues& world() const {
        if (stale_) refresh();
        return world_;
    }
    void refresh() const;
    void forget();
    void forgetBelow();   // every child's world values, not this one's
    /// Only the local position changed: a fresh world position is worked out again at once
    /// (the same sum refresh would do), its scale and flag still hold, and only what lies
    /// below is forgotten.
    void placed(const Transform* parent);

    GameObject& owner_;
    Vector3 localPosition_{};
    // Kept fresh only while the parent's are: a stale transform has only stale descendants.
    mutable bool stale_ = true;
    mutable WorldValues world_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
