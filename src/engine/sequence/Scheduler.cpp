/*
 * Keeps started coroutine chains in entries and resumes only the innermost coroutine of each,
 * `current`. start() drives a chain to its first wait, the awaiters record in the entry what comes
 * next, and resumeDue() drives it again when its time and a later frame have come. A released
 * entry stays in live_ with id 0 until resumeDue() sweeps it into free_. Delayed calls by name are
 * a separate list, run by runDueInvokes() under the same frame and time test.
 */
#include "engine/sequence/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr double kTimeSlack = 1e-9;  // frame times are sums of deltas; don't lose a frame to rounding

// Coroutine frames by size class of 64 bytes; free lists are never returned to the heap.
struct FramePool {
    static constexpr std::size_t kClass = 64;
    static constexpr std::size_t kClasses = 64;
    std::vector<void*> lists[kClasses];
    // Rounds up: 64 bytes is class 1 and 65 is class 2. Classes 1 to 63 are pooled, so a frame
    // over 4032 bytes goes straight to the heap.
    static std::size_t classOf(std::size_t size) { return (size + kClass - 1) / kClass; }
    ~FramePool() {
        for (auto& l : lists)
            for (void* p : l) ::operator delete(p);
    }
};
FramePool& framePool() {
    static FramePool pool;
    return pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    auto& pool = framePool();
    std::size_t c = FramePool::classOf(size);
    if (c < FramePool::kClasses && !pool.lists[c].empty()) {
        void* p = pool.lists[c].back();
        pool.lists[c].pop_back();
        return p;
    }
    // Allocates the whole class, not just `size`, because operator delete files the block by class
    // and a larger frame of that class may get it next.
    return ::operator new(c < FramePool::kClasses ? c * FramePool::kClass : size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    auto& pool = framePool();
    std::size_t c = FramePool::classOf(size);
    if (c < FramePool::kClasses) {
        pool.lists[c].push_back(p);
        return;
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::fputs("fatal: exception escaped a timed sequence\n", stderr);
    std::abort();
}

// The coroutine stays suspended here with its frame intact; destroying it is left to the parent's
// ChildAwaiter or, for the top one, to release().
void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (!p.entry) return;
    if (p.continuation) {
        p.entry->current = p.continuation;   // the awaiting routine goes on (it destroys this frame)
        p.entry->handOver = true;
        return;
    }
    p.entry->finished = true;
}

// Leaves `handOver` false, which is what ends the loop in drive() and lets the chain rest until
// resumeDue().
void Routine::promise_type::SecondsAwaiter::await_suspend(Handle) noexcept {
    if (self->entry && self->entry->owner) self->entry->owner->scheduler().beginWait(*self->entry, seconds);
}

void Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
    Handle h = child;
    auto& cp = h.promise();
    cp.entry = self->entry;
    cp.continuation = parent;
    if (!self->entry) return;
    self->entry->current = h;   // the child runs next, up to its first wait
    self->entry->handOver = true;
}

Scheduler::Scheduler(const Time& time) : time_(time) {}

Scheduler::~Scheduler() {
    // Destroying `top` is enough: a parent waiting for a child holds a ChildAwaiter in its frame,
    // which destroys that child.
    for (auto* e : live_)
        if (e->id != 0 && e->top) e->top.destroy();
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    RoutineEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        entries_.push_back(std::make_unique<RoutineEntry>());
        e = entries_.back().get();
    }
    *e = RoutineEntry{};
    // A fresh id per start makes old handles to a reused entry fail the id comparison in stop()
    // and isRunning().
    e->id = nextId_++;
    e->owner = &owner;
    e->top = routine.release();
    e->current = e->top;
    e->top.promise().entry = e;
    e->beganFrame = time_.frameCount;
    e->resumeAt = time_.time;
    live_.push_back(e);
    ++owner.liveRoutines_;

    RoutineHandle handle{e, e->id};
    drive(*e);
    if (e->finished || e->stopped) release(*e);
    return handle;
}

/// One resume at a time: a child started or ended hands over here instead of inside resume().
/// A stop requested meanwhile ends the chain once it waits or ends.
void Scheduler::drive(RoutineEntry& e) {
    e.running = true;
    do {
        e.handOver = false;
        e.current.resume();
    } while (e.handOver);
    e.running = false;
}

void Scheduler::release(RoutineEntry& e) {
    if (e.id == 0) return;
    if (e.top) e.top.destroy();
    e.top = {};
    e.current = {};
    if (e.owner) --e.owner->liveRoutines_;
    e.id = 0;  // swept out of live_ at the end of the next resumeDue
}

void Scheduler::stop(RoutineHandle h) {
    if (!h.entry || h.entry->id != h.id) return;
    // A frame cannot be destroyed while it executes, so only the flag is set and the caller of
    // drive() releases the entry.
    if (h.entry->running) {
        h.entry->stopped = true;
        return;
    }
    release(*h.entry);
}

void Scheduler::stopAll(const Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        RoutineEntry* e = live_[i];
        if (e->id == 0 || e->owner != &owner) continue;
        if (e->running)
            e->stopped = true;
        else
            release(*e);
    }
}

bool Scheduler::isRunning(RoutineHandle h) const { return h.entry && h.entry->id == h.id && !h.entry->stopped; }

std::size_t Scheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(live_.begin(), live_.end(), [](auto* e) { return e->id != 0; }));
}

// With time 2.0 in frame 10, a wait of 0.5 sets 2.5; a wait of 0 sets 2.0, and `beganFrame` 10
// holds it back until frame 11.
void Scheduler::beginWait(RoutineEntry& e, float seconds) {
    e.resumeAt = time_.time + static_cast<double>(seconds);
    e.beganFrame = time_.frameCount;
}

void Scheduler::resumeDue() {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = live_[i];
        if (e->id == 0 || e->stopped) continue;
        if (time_.frameCount <= e->beganFrame || time_.time + kTimeSlack < e->resumeAt) continue;
        drive(*e);
        if (e->finished || e->stopped) release(*e);
    }
    // Sweep released entries; only now may they be reused.
    auto keep = std::remove_if(live_.begin(), live_.end(), [this](RoutineEntry* e) {
        // Entries reach free_ only here, as they leave live_; reusing one sooner would list it
        // twice and could drive it twice.
        if (e->id != 0) return false;
        free_.push_back(e);
        return true;
    });
    live_.erase(keep, live_.end());
}

void Scheduler::invoke(Component& owner, std::string_view op, float delay, float repeatRate) {
    invocations_.push_back({&owner, std::string(op), time_.time + static_cast<double>(delay), repeatRate,
                            time_.frameCount, false});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view op) {
    // Only marks the call, since this may run inside runDueInvokes(), which is walking the same
    // list and erases afterwards.
    for (auto& inv : invocations_)
        if (inv.owner == &owner && (op.empty() || inv.op == op)) inv.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
    return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner == &owner && (op.empty() || inv.op == op);
    });
}

void Scheduler::runDueInvokes() {
    const std::size_t n = invocations_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Invocation& inv = invocations_[i];
        if (inv.cancelled || time_.frameCount <= inv.beganFrame || time_.time + kTimeSlack < inv.due) continue;
        Component* owner = inv.owner;
        std::string op = inv.op;
        // Settled before the call, so the operation can cancel its own repeat. The next due time
        // counts from the last due time, not from now: with due 1.0, rate 0.5 and time 2.1, the
        // calls for 1.0, 1.5 and 2.0 come one per frame.
        if (inv.rate > 0)
            inv.due += inv.rate;
        else
            inv.cancelled = true;
        owner->callOperation(op);  // may add calls: `inv` is not touched after this
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

void Scheduler::forget(const Component& owner) {
    stopAll(owner);
    cancelInvoke(owner, {});
}

}  // namespace engine
