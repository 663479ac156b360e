#pragma once
// An object of the scene: a name, a tag, an active flag, a place in the tree, a Transform and
// components. Scene objects are made once and live for the whole game; play only turns them on
// and off. Active in the hierarchy means it and every ancestor are active.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

/// Hears of every change of some objects' own active flags (GameObject::setActiveWatch): a list
/// of pooled objects that keeps which of them are free.
class ActiveWatch {
public:
    /// The object watched as `index` turned its own flag to `active`, before any hook runs.
    virtual void activeChanged(std::uint32_t index, bool active) = 0;

protected:
    ~ActiveWatch() = default;
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Identity
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int tagId() const { return tagId_; }                     // the tag as a small number, for hot loops (World::tagId)
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    World& world() const { return world_; }

    // Activation
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    /// `watch` hears of each change of activeSelf from now on, told `index`; null: nobody does.
    void setActiveWatch(ActiveWatch* watch, std::uint32_t index) {
        watch_ = watch;
        watchIndex_ = index;
    }
    ActiveWatch* activeWatch() const { return watch_; }

    // Tree
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& getChild(std::size_t index) const { return *children_.at(index); }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Moves under `parent` (null: a root), appended last. Keeps the world position when asked.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    /// Room for `components` more components and `children` more children, for a pooled object
    /// that gains them during play.
    void reserveMore(std::size_t components, std::size_t children) {
        components_.reserve(components_.size() + components);
        children_.reserve(children_.size() + children);
    }
    std::size_t siblingIndex() const;
    /// Changes whenever its own active flag, its children or its components change: a walk of
    /// the tree that remembers these knows, by comparing, that its picture still holds.
    std::uint32_t shapeStamp() const { return shapeStamp_; }
    GameObject* findChild(std::string_view name) const;     // direct child by name

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// Asks for the lines a hot loop over many objects reads (tag, parent, transform) some
    /// objects before it reads them: a crowd's objects lie all over the heap.
    void prefetch() const {
        __builtin_prefetch(&tagId_);
        __builtin_prefetch(&parent_);
        transform_.prefetch();
    }

    // Components
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    void removeComponent(Component& component);
    /// removeComponent(old) then addComponent<T>() (just the add when `old` is null), hook for
    /// hook, but without freeing and allocating: the fresh T is built in storage that `old`, an
    /// earlier renewal or World::reserveSpares left, so a pooled object that changes hands
    /// allocates nothing once warm. `old` is destroyed at once, so it must not be the caller.
    template <class T>
    T& renewComponent(Component* old);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;   // itself first, then depth first
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    void attach(std::unique_ptr<Component> component);
    std::unique_ptr<Component> detach(Component& component);   // removal's hooks; null if not ours
    /// detach, then destroy (when it is ours): storage for a `type` of `size`, the old one's own
    /// when it is one, else a spare, else new.
    void* vacate(Component* component, const std::type_info& type, std::size_t size);
    void refreshHierarchy(bool parentActive);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int tagId_;
    void reshaped() { ++shapeStamp_; }
    std::uint32_t shapeStamp_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::uint32_t watchIndex_ = 0;
    ActiveWatch* watch_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
}

template <class T>
T& GameObject::renewComponent(Component* old) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* storage = vacate(old, typeid(T), sizeof(T));
    T* fresh = ::new (storage) T();
    attach(std::unique_ptr<Component>(fresh));
    return *fresh;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* child : children_)
        if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : children_) {
        auto sub = child->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace engine

#include "engine/core/Component.h"
