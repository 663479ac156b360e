#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {
namespace {
constexpr double kStepSlack = 1e-9;
constexpr std::size_t kFetchComponent = 8;
constexpr std::size_t kFetchTransform = 4;
}

World::World(std::uint64_t seed) : random_(seed) {}

World::~World() {
    tearingDown_ = true;
    graveyard_.clear();
    objects_.clear();
    for (auto& [type, storage] : spares_)
        for (void* p : storage) ::operator delete(p);
}

GameObject& World::createObject(std::string name, GameObject* parent, bool active) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.activeSelf_ = active;
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
        parent->reshaped();
    } else {
        roots_.push_back(&o);
    }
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

void World::reserveAhead() {
    const std::size_t live = components_.size() - holes_ + spareCount_;
    // A renewal leaves a hole and adds at the end; holes close once they are half the list.
    components_.reserve(live * 2 + 16);
    for (auto& list : live_) list.reserve(live * 2 + 16);
    // Sequences: about one running per object, each frame from a carved block. A stopped one's
    // entry comes back only at the end of the frame, so an object hit three times in one frame
    // holds three: room for two per object.
    constexpr std::size_t kFrameBytes = 256;
    scheduler_.reserve(objects_.size() * 2);
    Routine::reserveFrameBytes(objects_.size() * kFrameBytes);
    countTypes();
    for (auto* s : systems_) s->reserveAhead(*this);
}

void World::countTypes() {
    // Tens of thousands of components of a few dozen types: a short search by the type's
    // address (the type just seen first) costs less than a failing cast per component per system.
    typeCounts_.clear();
    std::size_t last = 0;
    for (const Component* c : components_) {
        if (!c) continue;
        const std::type_info* type = &typeid(*c);
        if (last < typeCounts_.size() && typeCounts_[last].type == type) {
            ++typeCounts_[last].count;
            continue;
        }
        last = 0;
        while (last < typeCounts_.size() && typeCounts_[last].type != type) ++last;
        if (last == typeCounts_.size()) typeCounts_.push_back({type, c, 0});
        ++typeCounts_[last].count;
    }
}

void World::addSystem(System& system) {
    systems_.push_back(&system);
    systemCache_.clear();
}

void World::registerComponent(Component& c) {
    c.slot_ = components_.size();
    components_.push_back(&c);
}

void World::unregisterComponent(Component& c) {
    // Constant time: each component knows its places. The holes close later, in order.
    if (c.slot_ < components_.size() && components_[c.slot_] == &c) {
        components_[c.slot_] = nullptr;
        ++holes_;
    }
    for (int phase = 0; phase < Component::kPhases; ++phase)
        if (c.listed_[phase]) {
            live_[phase][c.liveSlot_[phase]] = nullptr;
            unlisting(phase, c.liveSlot_[phase]);
        }
}

void World::detachRoot(GameObject& o) { std::erase(roots_, &o); }

void World::keepSpare(void* spare, const std::type_info& type) {
    for (auto& [t, storage] : spares_)
        if (*t == type) {
            storage.push_back(spare);
            return;
        }
    spares_.emplace_back(&type, std::vector<void*>{spare});
}

void* World::takeSpare(const std::type_info& type) {
    for (auto& [t, storage] : spares_)
        if (*t == type && !storage.empty()) {
            void* p = storage.back();
            storage.pop_back();
            return p;
        }
    return nullptr;
}

template <class Fn>
void World::eachLive(int phase, Fn&& fn) {
    // Index loop: components that go live during the phase join it; idle and removed ones stay
    // in the list (idle, or null) until the sweep at the end of the frame.
    std::vector<Component*>& list = live_[phase];
    const auto unused = static_cast<std::uint8_t>(1u << phase);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A crowd's components lie all over the heap: each, then its transform, asked for some
        // places ahead (most hooks read or move their object).
        if (i + kFetchComponent < list.size()) __builtin_prefetch(list[i + kFetchComponent]);
        if (i + kFetchTransform < list.size())
            if (const Component* ahead = list[i + kFetchTransform]) __builtin_prefetch(&ahead->object_->transform());
        Component* c = list[i];
        if (!c || !c->live_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->start();
            if (!c->live_) continue;
        }
        fn(*c);
        if (c->unusedPhases_ & unused) {
            // Its hook for this phase is the empty one: it leaves this phase's list for good.
            // (The hook may have removed it, which already cleared its place.)
            if (list[i] == c) {
                list[i] = nullptr;
                c->listed_[phase] = false;
                unlisting(phase, i);
            }
        }
    }
}

void World::sweepLive() {
    for (int phase = 0; phase < Component::kPhases; ++phase) {
        std::vector<Component*>& list = live_[phase];
        const std::size_t from = sweepFrom_[phase];
        sweepFrom_[phase] = kNoSweep;
        if (from >= list.size()) continue;
        std::size_t kept = from;
        for (std::size_t i = from; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            if (!c->live_) {
                c->listed_[phase] = false;
                continue;
            }
            if (kept != i) {
                list[kept] = c;
                c->liveSlot_[phase] = static_cast<std::uint32_t>(kept);
            }
            ++kept;
        }
        list.resize(kept);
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
        eachLive(0, [](Component& c) { c.fixedUpdate(); });
        for (auto* s : systems_) s->physicsStep(Time::fixedDeltaTime);
        ++time_.stepCount;
        ++stepsThisFrame_;
    }
    time_.inPhysicsStep = false;
    time_.deltaTime = dt;

    for (auto* s : systems_) s->beginUpdate(stepsThisFrame_);
    eachLive(1, [](Component& c) { c.update(); });
    scheduler_.runDueInvokes();
    scheduler_.resumeDue();
    for (auto* s : systems_) s->endUpdate(dt);

    eachLive(2, [](Component& c) { c.lateUpdate(); });
    for (auto* s : systems_) s->afterFrame();
    for (auto* s : systems_) s->render();

    sweepLive();
    graveyard_.clear();
    // Holes close once they are half the list: the order of the rest is kept, and each
    // removal costs constant time on average.
    if (holes_ > 0 && holes_ * 2 >= components_.size()) {
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
        holes_ = 0;
    }
}

}  // namespace engine
