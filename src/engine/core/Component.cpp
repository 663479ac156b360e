/*
 * Carries a component between idle and live, and serves its delayed calls and lookups by name. The
 * live_ flag and the World's per-phase lists change together in becomeLive and becomeIdle, and
 * setEnabled runs the matching hook right after. Sequences and delayed calls go to the World's
 * scheduler, reached through object_, so they need a component already attached to an object.
 * Operations and fields sit in plain lists searched in the order they were added.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Scheduler& Component::scheduler() const { return object_->world().scheduler(); }

void Component::becomeLive() {
    live_ = true;
    // Phases already learned to have no hook are skipped: with unusedPhases_ at binary 101, only
    // phase 1 (update) is listed.
    for (int phase = 0; phase < kPhases; ++phase)
        if (!(unusedPhases_ & (1u << phase))) listFor(phase);
}

void Component::becomeIdle() {
    live_ = false;
    // The World is told which slots went idle, but the entries are not erased here, since that
    // would shift the slots of other components.
    for (int phase = 0; phase < kPhases; ++phase)
        if (listed_[phase]) object_->world().unlisting(phase, liveSlot_[phase]);
}

void Component::listFor(int phase) {
    if (listed_[phase]) return;
    std::vector<Component*>& list = object_->world().live_[phase];
    listed_[phase] = true;
    // The slot is the index that push_back is about to fill, so it is read before the push.
    liveSlot_[phase] = static_cast<std::uint32_t>(list.size());
    list.push_back(this);
}

void Component::setUpdateCalled(bool called) {
    constexpr auto bit = static_cast<std::uint8_t>(1u << 1);
    if (!called) {
        unusedPhases_ |= bit;
        return;
    }
    unusedPhases_ &= static_cast<std::uint8_t>(~bit);
    // An idle component needs nothing more: becomeLive reads the cleared bit when its turn comes.
    if (live_) listFor(1);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is kept even while the object is inactive; attach and refreshHierarchy read it when
    // they decide whether to go live.
    if (!object_ || !object_->activeInHierarchy()) return;
    if (enabled && !live_) {
        becomeLive();
        onEnable();
    } else if (!enabled && live_) {
        // Disabling a component keeps its sequences; only deactivating its object ends them.
        becomeIdle();
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) { return scheduler().start(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle handle) { scheduler().stop(handle); }
void Component::stopAllRoutines() { scheduler().stopAll(*this); }

// Still scheduled when the name is unknown, so isInvoking and cancelInvoke answer as ever.
void Component::invoke(std::string_view op, float delay) {
    if (!hasOperation(op)) reportUnknownOperation("invoke on \"" + gameObject().name() + "\"", op);
    scheduler().invoke(*this, op, delay, 0);
}
void Component::invokeRepeating(std::string_view op, float delay, float rate) {
    if (!hasOperation(op)) reportUnknownOperation("invokeRepeating on \"" + gameObject().name() + "\"", op);
    scheduler().invoke(*this, op, delay, rate);
}
void Component::cancelInvoke(std::string_view op) { scheduler().cancelInvoke(*this, op); }
bool Component::isInvoking(std::string_view op) const { return object_->world().scheduler().isInvoking(*this, op); }

void Component::publish(std::string name, Operation op) { operations_.emplace_back(std::move(name), std::move(op)); }

void Component::publish(std::string name, std::function<void()> op) {
    publish(std::move(name), Operation([op = std::move(op)](const OpArg&) { op(); }));
}

bool Component::callOperation(std::string_view name, const OpArg& arg) {
    // When a name was published twice, the first one added answers.
    for (auto& [n, op] : operations_)
        if (n == name) {
            op(arg);
            return true;
        }
    return false;
}

bool Component::hasOperation(std::string_view name) const {
    for (auto& entry : operations_)
        if (entry.first == name) return true;
    return false;
}

void Component::reportUnknownOperation(std::string_view who, std::string_view name) const {
    // The key is the name alone, not `who`: once a button has reported a name, a later invoke of
    // it on this component stays silent.
    if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) != reportedUnknown_.end()) return;
    reportedUnknown_.emplace_back(name);
    Log::fault(std::string(who) + ": " + typeName() + " has no operation \"" + std::string(name) + "\"");
}

void Component::exposeField(std::string name, std::function<GameObject*()> get) {
    fields_.push_back({std::move(name), std::move(get)});
}

// Null has two meanings here: no field has that name, or the field references nothing at this
// moment.
GameObject* Component::fieldObject(std::string_view name) const {
    for (auto& f : fields_)
        if (f.name == name) return f.get();
    return nullptr;
}

}  // namespace engine
