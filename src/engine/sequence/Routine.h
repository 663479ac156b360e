#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine flash() {
//       sprite->color = Color::red();
//       static const WaitForSeconds tenth(0.1f);   // one wait object serves every sequence
//       co_await tenth;
//       sprite->color = Color::white();
//   }
//   startRoutine(flash());
//
/// A routine runs at once up to its first co_await, then resumes in the update phase of the
/// first frame whose game time reached the wait's start plus its seconds — never in the frame
/// the wait began, so a wait of 0 or less lasts exactly one frame. Awaiting another Routine
/// runs it inline and resumes when it ends. Deactivating the owner's object ends the routine.
///
/// Awaiters never hand over by returning a handle (symmetric transfer): clang turns that into
/// tail calls, which older browsers cannot load. They name the next coroutine in the chain's
/// entry instead, and the Scheduler resumes it at once (Scheduler::drive), in the same order.
#include "engine/compat/Coroutine.h"
#include <cstdint>
#include <utility>

namespace engine {

class Component;
class Scheduler;
struct RoutineEntry;

/// A wait of a fixed number of seconds. Carries only its duration, so one object serves every
/// sequence that waits that long (see the wait cache).
class WaitForSeconds {
public:
    explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
    float seconds() const { return seconds_; }

private:
    float seconds_;
};

/// co_await NextFrame{} waits exactly one frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineEntry* entry = nullptr;               // the running chain this coroutine belongs to
        co::coroutine_handle<> continuation;        // the routine that awaits this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        struct SecondsAwaiter {
            promise_type* self;
            float seconds;
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle) noexcept;
            void await_resume() noexcept {}
        };
        SecondsAwaiter await_transform(const WaitForSeconds& w) noexcept { return {this, w.seconds()}; }
        SecondsAwaiter await_transform(const WaitForSeconds* w) noexcept { return {this, w->seconds()}; }
        SecondsAwaiter await_transform(NextFrame) noexcept { return {this, 0.0f}; }

        /// Owns the awaited child: destroying the parent's frame destroys the child with it.
        struct ChildAwaiter {
            promise_type* self;
            Handle child;
            ChildAwaiter(promise_type* s, Handle c) : self(s), child(c) {}
            ChildAwaiter(ChildAwaiter&& o) noexcept : self(o.self), child(std::exchange(o.child, {})) {}
            ChildAwaiter(const ChildAwaiter&) = delete;
            ChildAwaiter& operator=(const ChildAwaiter&) = delete;
            ChildAwaiter& operator=(ChildAwaiter&&) = delete;
            ~ChildAwaiter() {
                if (child) child.destroy();
            }
            bool await_ready() noexcept { return !child; }
            void await_suspend(Handle parent) noexcept;
            void await_resume() noexcept {}
        };
        ChildAwaiter await_transform(Routine&& child) noexcept;

        // Frames come from a free list: starting a sequence on the physics step allocates nothing once warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    /// Storage for frames, carved as sequences start: a reserved block of `bytes` (the last one
    /// reserved, if as large, stays).
    static void reserveFrameBytes(std::size_t bytes);
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) noexcept {
    return ChildAwaiter(this, child.release());
}

/// Names one started routine, for stopRoutine. Stale handles are harmless.
struct RoutineHandle {
    RoutineEntry* entry = nullptr;
    std::uint64_t id = 0;
    explicit operator bool() const { return entry != nullptr; }
};

}  // namespace engine
