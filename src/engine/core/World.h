#pragma once
// The World owns every object and runs the frame loop:
//
//   1. input        systems collect this frame's events                     System::beginFrame
//   2. physics      while a whole step of 0.02 s is due:
//                     System::beforePhysicsStep, every fixedUpdate, System::physicsStep
//   3. update       System::beginUpdate (the UI routes the pointer), every update,
//                   due delayed calls, due timed sequences, System::endUpdate (animations)
//   4. after frame  every lateUpdate, System::afterFrame
//   5. render       System::render
//
/// Nothing may rely on the order in which different components are called within one phase.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/sequence/Scheduler.h"

namespace engine {

class Camera;
class Canvas;
class Renderable;

/// A platform service that takes part in the frame (input, physics, UI, animation, drawing, audio).
class System {
public:
    virtual ~System() = default;
    virtual void beginFrame() {}
    virtual void beforePhysicsStep(int /*stepInFrame*/) {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void beginUpdate(int /*stepsThisFrame*/) {}
    virtual void endUpdate(float /*dt*/) {}
    virtual void afterFrame() {}
    virtual void render() {}
    /// Room for every component of its kind in `world` (a scene just built), so that they can
    /// all be in play at once without the system allocating.
    virtual void reserveAhead(const World& /*world*/) {}
};

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects
    GameObject& createObject(std::string name, GameObject* parent = nullptr, bool active = true);
    const std::vector<GameObject*>& roots() const { return roots_; }
    GameObject* find(std::string_view path) const;            // "Canvas/Menu/Button0", from a root
    template <class T>
    T* findComponent() const;                                 // first live component of a type
    Component* findComponent(std::string_view typeName) const;
    const std::vector<Component*>& components() const { return components_; }   // may hold nulls
    /// Components that are a T (or derive from it), as counted by the last reserveAhead: what a
    /// system reserves room for. One cast per concrete type, not per component.
    template <class T>
    std::size_t countAtReserve() const {
        std::size_t n = 0;
        for (const TypeCount& t : typeCounts_) n += dynamic_cast<const T*>(t.sample) ? t.count : 0;
        return n;
    }

    // Services
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    /// Storage for `count` more T, kept for GameObject::renewComponent: pools whose objects each
    /// get a T on first use then take it without allocating during play.
    template <class T>
    void reserveSpares(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) keepSpare(::operator new(sizeof(T)), typeid(T));
        spareCount_ += count;
    }
    /// After a scene is built: room in the World, its scheduler and every system for all of it
    /// to be in play at once, each pooled object renewed as reserved with reserveSpares.
    void reserveAhead();
    void addSystem(System& system);                           // called in the order added
    template <class T>
    T* system() const;
    std::size_t systemCount() const { return systems_.size(); }   // grows with each addSystem

    // Registries: this World's own, so two Worlds in one process never see each other
    Camera* mainCamera() const { return cameras_.first(); }   // the first enabled camera, or null
    Registry<Camera>& cameras() { return cameras_; }           // enabled cameras, in the order enabled
    Registry<Canvas>& canvases() { return canvases_; }         // every canvas, in creation order
    const Registry<Canvas>& canvases() const { return canvases_; }
    Registry<Renderable>& renderables() { return renderables_; }   // every drawable, in creation order
    int tagId(std::string_view tag);                          // a tag as a small number (made on first use)

    // Frame loop
    void runFrame(float dt);
    int stepsThisFrame() const { return stepsThisFrame_; }
    /// The World is being destroyed: its objects may already be gone.
    bool tearingDown() const { return tearingDown_; }

private:
    friend class GameObject;
    friend class Component;
    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void detachRoot(GameObject& o);
    /// Storage of renewed components, kept by exact type for the next renewal to that type.
    void keepSpare(void* storage, const std::type_info& type);
    void* takeSpare(const std::type_info& type);
    void addRoot(GameObject& o) { roots_.push_back(&o); }
    template <class Fn>
    void eachLive(int phase, Fn&& fn);
    void sweepLive();
    /// The entry at `slot` of a phase's list went idle or null: the sweep starts there at most.
    void unlisting(int phase, std::size_t slot) { sweepFrom_[phase] = std::min(sweepFrom_[phase], slot); }

    Time time_;
    Random random_;
    Scheduler scheduler_{time_};
    Registry<Camera> cameras_;
    Registry<Canvas> canvases_;
    Registry<Renderable> renderables_;
    std::vector<std::string> tags_;
    std::deque<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;   // null where one was removed, until enough holes gather
    std::size_t holes_ = 0;
    struct TypeCount {
        const std::type_info* type;
        const Component* sample;   // one component of the type
        std::size_t count;
    };
    std::vector<TypeCount> typeCounts_;   // by concrete type, as of the last reserveAhead
    void countTypes();
    /// Per phase, the live components whose hook for it does something; the phases walk these.
    /// Entries that went idle are swept at the end of each frame, from the first of them on:
    /// every entry before sweepFrom_ is live (the rest keep their order either way).
    std::vector<Component*> live_[Component::kPhases];
    static constexpr std::size_t kNoSweep = SIZE_MAX;
    std::size_t sweepFrom_[Component::kPhases] = {kNoSweep, kNoSweep, kNoSweep};
    std::vector<System*> systems_;
    mutable std::vector<std::pair<const std::type_info*, void*>> systemCache_;   // system<T>() answers
    std::vector<std::unique_ptr<Component>> graveyard_;   // removed this frame, freed after it
    std::vector<std::pair<const std::type_info*, std::vector<void*>>> spares_;
    std::size_t spareCount_ = 0;   // spares reserved so far
    int stepsThisFrame_ = 0;
    bool tearingDown_ = false;
};

template <class T>
T* World::findComponent() const {
    for (auto* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
T* World::system() const {
    // Asked every step by many components: remembered per type, forgotten when a system is added.
    const std::type_info* key = &typeid(T);
    for (const auto& [type, found] : systemCache_)
        if (type == key) return static_cast<T*>(found);
    T* found = nullptr;
    for (auto* s : systems_)
        if ((found = dynamic_cast<T*>(s))) break;
    systemCache_.emplace_back(key, found);
    return found;
}

}  // namespace engine
