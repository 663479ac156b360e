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
//
// Across components (the World's phase order is in World.h):
//   - On one object, components are called in the order they were added, and each runs its
//     awake and then its onEnable before the next one's awake: a component's onEnable may run
//     before a sibling's awake, so an onEnable must not rely on a sibling having woken.
//   - When an object turns on or off, its own components go first, then its children in order,
//     depth first: parents before children on enable and on disable alike.
//   - A component added to an active object runs awake and onEnable inside addComponent.
//   - start runs at the component's first phase call, in the order components went live.
//
// What a callback may do to the tree, and when it shows:
//   - Contact callbacks (physics step, stage 5) may add components and colliders, switch
//     colliders on or off, activate, deactivate and re-parent objects. A collider that comes
//     into play, and every move or re-parenting, counts from the next physics step: shapes are
//     gathered at the start of a step. An object or collider that leaves play is told nothing
//     more in that step.
//   - Pointer callbacks (update phase, in UISystem::beginUpdate) may do the same. The UI is laid
//     out again before each pointer event is routed, so a later event of the same frame already
//     finds an element that an earlier one turned on or moved; drag and up still go to the
//     object that took the down, and reach only its components that are still live.
//   - Every hook may add components to its own object: the World and the systems walk
//     components by index and take in what was added; a removed component is freed after the
//     frame, so the caller may remove itself.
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

    /// The class name that scripts, dumps and delayed calls use ("ScoreBoard").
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

    // Delayed and repeating calls of a published operation, by its name (a name that names
    // nothing is reported at the call: reportUnknownOperation)
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float rate);
    void cancelInvoke(std::string_view op = {});
    bool isInvoking(std::string_view op = {}) const;

    // Published operations and object references (buttons, scripts, dumps)
    bool callOperation(std::string_view name, const OpArg& arg = {});
    bool hasOperation(std::string_view name) const;
    /// A call by name that names no operation of this component: one line, `who` first
    /// ("button \"Start\": Menu has no operation \"strat\""), once per name; a fault (Log::fault),
    /// so in tests a failure. Delayed calls, buttons and animation events report through here.
    void reportUnknownOperation(std::string_view who, std::string_view name) const;
    /// Every field that references a scene object, by field name; the getter may return null.
    struct FieldRef {
        std::string name;
        std::function<GameObject*()> get;
    };
    const std::vector<FieldRef>& fieldRefs() const { return fields_; }
    GameObject* fieldObject(std::string_view name) const;

protected:
    Component() = default;
    /// Once, when added to its object, before awake: where an engine component that a system
    /// walks joins its World's registry (the constructor has no object yet).
    virtual void onAttach() {}
    bool attached() const { return object_ != nullptr; }
    /// Stops or resumes the calls of its update hook, for a component whose work a system does
    /// while there is one: the phase lets it go at its next call, and takes it back when live.
    void setUpdateCalled(bool called);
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
    void becomeIdle();       // live_ = false; its places are swept at the end of the frame
    void listFor(int phase);  // into the World's list of a phase, unless there already
    int liveRoutines_ = 0;
    std::vector<std::pair<std::string, Operation>> operations_;
    mutable std::vector<std::string> reportedUnknown_;   // names already reported
    std::vector<FieldRef> fields_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
// Inline: every component asks for these every step.
inline Transform& Component::transform() const { return object_->transform(); }
inline World& Component::world() const { return object_->world(); }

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
