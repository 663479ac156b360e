/*
 * Keeps the tree of objects and the life of their components in step. Changes of the active flag
 * or the parent end in refreshHierarchy, which works out the effective state, runs the hooks and
 * passes the result down to the children. Components enter through attach and leave through
 * detach, whose callers then decide whether the old one is destroyed at once or parked until
 * later. Hooks can re-enter this code, so flags are set before a hook runs and read again after
 * it.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), tagId_(world.tagId(tag_)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    // The number is looked up first, because the next line moves the string away.
    tagId_ = world_.tagId(tag);
    tag_ = std::move(tag);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (watch_) watch_->activeChanged(watchIndex_, active);
    reshaped();
    // A root counts as having an active parent. Under an inactive parent the effective state stays
    // false, so the call returns without running hooks.
    refreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on this object only through activeInHierarchy_, so an unchanged value ends
    // the walk for the whole subtree.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: a hook may add components or change the tree.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            if (!c.awoken_) {
                c.awoken_ = true;
                c.awake();
            }
            // The awake above may have turned the object off, or enabled the component itself;
            // testing both flags again avoids a wrong or second onEnable.
            if (c.enabled_ && !c.live_ && activeInHierarchy_) {
                c.becomeLive();
                c.onEnable();
            }
        } else {
            if (c.live_) {
                c.becomeIdle();
                c.onDisable();
            }
            world_.scheduler().stopAll(c);   // also the sequences of a disabled component
        }
    }
    // Passes the current flag rather than `now`, since a hook may have changed it during the loop.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshHierarchy(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The world pose is read while the old parent still applies; after the links change it could
    // no longer be recovered. Only position and rotation are restored below, not scale.
    const Vector3 worldPos = transform_.position();
    const Quaternion worldRot = transform_.rotation();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->reshaped();
    } else {
        world_.detachRoot(*this);
    }
    parent_ = parent;
    transform_.moved();
    reshaped();
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->reshaped();
    }
    else
        world_.addRoot(*this);
    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    // Comes last, so hooks find the new parent, child lists and pose in place.
    refreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_.roots();
    // An object missing from the list would give the list's size, one past the last valid index.
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> owned) {
    Component& c = *owned;
    // The back pointer comes first because onAttach and the hooks reach the World through it.
    c.object_ = this;
    components_.push_back(std::move(owned));
    reshaped();
    world_.registerComponent(c);
    c.onAttach();
    if (activeInHierarchy_) {
        // Set before the call, so that an awake which switches its object off and on again does
        // not wake this component twice. On an inactive object, refreshHierarchy does the waking
        // later.
        c.awoken_ = true;
        c.awake();
        if (c.enabled_ && activeInHierarchy_ && !c.live_) {
            c.becomeLive();
            c.onEnable();
        }
    }
}

std::unique_ptr<Component> GameObject::detach(Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &component; });
    if (it == components_.end()) return nullptr;
    if (component.live_) {
        component.becomeIdle();
        component.onDisable();
    }
    // The scheduler and the World let go while the component is still whole and owned by this
    // object.
    world_.scheduler().forget(component);
    world_.unregisterComponent(component);
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    reshaped();
    return owned;
}

void* GameObject::vacate(Component* component, const std::type_info& type, std::size_t size) {
    // A null component, or one belonging to another object, is left alone and only storage is
    // provided.
    if (std::unique_ptr<Component> owned = component ? detach(*component) : nullptr) {
        // The old one ends here (it is not the caller). Its storage serves the new one when it
        // is of the same type, else waits for the next renewal to its own type.
        const std::type_info& oldType = typeid(*component);
        // release keeps the memory when the destructor runs. Replacing an A by a B stores A's
        // block as a spare for A, then looks for a spare B.
        Component* gone = owned.release();
        gone->~Component();
        if (oldType == type) return gone;
        world_.keepSpare(gone, oldType);
    }
    if (void* spare = world_.takeSpare(type)) return spare;
    return ::operator new(size);
}

void GameObject::removeComponent(Component& component) {
    // The component may be the caller: it is freed at the end of the frame.
    if (auto owned = detach(component)) world_.graveyard_.push_back(std::move(owned));
}

}  // namespace engine
