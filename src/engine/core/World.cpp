#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {
namespace {
constexpr double kStepSlack = 1e-9;
}

World::World(std::uint64_t seed) : random_(seed) {}

World::~World() {
    tearingDown_ = true;
    graveyard_.clear();
    objects_.clear();
}

GameObject& World::createObject(std::string name, GameObject* parent, bool active) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.activeSelf_ = active;
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else
        roots_.push_back(&o);
    o.activeInHierarchy_ = active && (!parent || parent->activeInHierarchy());
    return o;
}

GameObject* World::find(std::string_view path) const {
    GameObject* cur = nullptr;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        GameObject* next = nullptr;
        if (!cur) {
            for (auto* r : roots_)
                if (r->name() == part) {
                    next = r;
                    break;
                }
        } else {
            next = cur->findChild(part);
        }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
}

Component* World::findComponent(std::string_view typeName) const {
    for (auto* c : components_)
        if (c && typeName == c->typeName()) return c;
    return nullptr;
}

int World::tagId(std::string_view tag) {
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i] == tag) return static_cast<int>(i);
    tags_.emplace_back(tag);
    return static_cast<int>(tags_.size() - 1);
}

void World::addSystem(System& system) {
    systems_.push_back(&system);
    systemCache_.clear();
}

void World::registerComponent(Component& c) { components_.push_back(&c); }

void World::unregisterComponent(Component& c) {
    auto it = std::find(components_.begin(), components_.end(), &c);
    if (it != components_.end()) *it = nullptr;
    if (c.listed_) std::replace(live_.begin(), live_.end(), &c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
}

void World::detachRoot(GameObject& o) { std::erase(roots_, &o); }

template <class Fn>
void World::eachLive(Fn&& fn) {
    // Index loop: components that go live during the phase join it; idle and removed ones stay
    // in the list (idle, or null) until the sweep at the end of the frame.
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i];
        if (!c || !c->live_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->start();
            if (!c->live_) continue;
        }
        fn(*c);
    }
}

void World::runFrame(float dt) {
    ++time_.frameCount;
    time_.time += dt;
    time_.deltaTime = dt;

    for (auto* s : systems_) s->beginFrame();

    // Physics steps due by now; counted, not accumulated, so long runs never drift.
    stepsThisFrame_ = 0;
    while (static_cast<double>(time_.stepCount + 1) * Time::fixedDeltaTime <= time_.time + kStepSlack) {
        time_.inPhysicsStep = true;
        time_.deltaTime = Time::fixedDeltaTime;
        for (auto* s : systems_) s->beforePhysicsStep(stepsThisFrame_);
        eachLive([](Component& c) { c.fixedUpdate(); });
        for (auto* s : systems_) s->physicsStep(Time::fixedDeltaTime);
        ++time_.stepCount;
        ++stepsThisFrame_;
    }
    time_.inPhysicsStep = false;
    time_.deltaTime = dt;

    for (auto* s : systems_) s->beginUpdate(stepsThisFrame_);
    eachLive([](Component& c) { c.update(); });
    scheduler_.runDueInvokes();
    scheduler_.resumeDue();
    for (auto* s : systems_) s->endUpdate(dt);

    eachLive([](Component& c) { c.lateUpdate(); });
    for (auto* s : systems_) s->afterFrame();
    for (auto* s : systems_) s->render();

    std::erase_if(live_, [](Component* c) {
        if (!c) return true;
        if (c->live_) return false;
        c->listed_ = false;
        return true;
    });
    graveyard_.clear();
    if (componentsDirty_) {
        std::erase(components_, nullptr);
        componentsDirty_ = false;
    }
}

}  // namespace engine
