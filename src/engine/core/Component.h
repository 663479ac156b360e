#pragma once
// A behaviour attached to a GameObject. The World calls its hooks in one documented order:
//
//   awake        once, when its object is first active in the hierarchy
//   onEnable     each time it becomes active and enabled
//   start        once, before its first physics step, update or after-frame hook
//   fixedUpdate  every physics step (0.02 s) while active and enabled
//   update       every frame
//   lateUpdate   every frame, after every update (the camera follows here)
//   onDisable    when it stops being active and enabled; its timed sequences end then
//   onTriggerEnter / onCollisionStay   physics contacts (see physics/)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Operation.h"
#include "engine/sequence/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Scheduler;
struct Contact;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The class name that scripts, dumps and delayed calls use ("InGameManager").
    virtual const char* typeName() const = 0;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Scheduler& scheduler() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }   // its object is active in the hierarchy and it is enabled

    // Lifecycle hooks
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    /// A hook left as it is here tells the World so on its first call, and is not called again.
    virtual void fixedUpdate() { unusedPhases_ |= 1u << 0; }
    virtual void update() { unusedPhases_ |= 1u << 1; }
    virtual void lateUpdate() { unusedPhases_ |= 1u << 2; }
    virtual void onDisable() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onCollisionStay(const Contact&) {}

    // Timed sequences, owned by this component
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed and repeating calls of a published operation, by its name
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float rate);
    void cancelInvoke(std::string_view op = {});
    bool isInvoking(std::string_view op = {}) const;

    // Published operations and object references (buttons, scripts, dumps)
    bool callOperation(std::string_view name, const OpArg& arg = {});
    bool hasOperation(std::string_view name) const;
    /// Every field that references a scene object, by field name; the getter may return null.
    struct FieldRef {
        std::string name;
        std::function<GameObject*()> get;
    };
    const std::vector<FieldRef>& fieldRefs() const { return fields_; }
    GameObject* fieldObject(std::string_view name) const;

protected:
    Component() = default;
    void publish(std::string name, Operation op);
    void publish(std::string name, std::function<void()> op);
    void exposeField(std::string name, std::function<GameObject*()> get);
    template <class T>
    void exposeField(std::string name, T* const* field);   // a pointer field to an object or a component

private:
    friend class GameObject;
    friend class Scheduler;
    friend class World;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;      // its onEnable ran and its onDisable has not yet
    static constexpr int kPhases = 3;   // fixedUpdate, update, lateUpdate
    bool listed_[kPhases] = {};         // in the World's list of live components of a phase (left lazily)
    std::uint32_t liveSlot_[kPhases] = {};   // its place there, while listed
    std::uint8_t unusedPhases_ = 0;     // phases whose hook it does not override, as learned
    std::size_t slot_ = 0;              // its place in the World's list of every component
    void becomeLive();       // live_ = true, and listed for the frame's phases
    int liveRoutines_ = 0;
    std::vector<std::pair<std::string, Operation>> operations_;
    std::vector<FieldRef> fields_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
void Component::exposeField(std::string name, T* const* field) {
    exposeField(std::move(name), [field]() -> GameObject* {
        T* p = *field;
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<GameObject, T>)
            return p;
        else
            return &p->gameObject();
    });
}
}  // namespace engine
