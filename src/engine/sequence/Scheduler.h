#pragma once
// Runs timed sequences and delayed calls for a World, between physics steps, on the logic thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence/Routine.h"

namespace engine {

class Component;
struct Time;

struct RoutineEntry {
    std::uint64_t id = 0;                 // 0 when free
    Component* owner = nullptr;
    Routine::Handle top{};                // owns the chain
    co::coroutine_handle<> current{};     // innermost coroutine, the one that waits
    bool handOver = false;                // current changed inside resume(): resume it next
    double resumeAt = 0;                  // game time at which the wait ends
    std::uint64_t beganFrame = 0;         // never resumed in this frame
    bool running = false;                 // inside resume(): stopping must be deferred
    bool finished = false;
    bool stopped = false;
};

class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Routines
    RoutineHandle start(Component& owner, Routine routine);   // runs it up to its first wait
    void stop(RoutineHandle handle);                           // ends one routine
    void stopAll(const Component& owner);                      // ends every routine of a component
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;                          // live routines, all owners
    void resumeDue();                                          // update phase: resume every routine whose wait ended

    // Delayed calls by operation name
    void invoke(Component& owner, std::string_view op, float delay, float repeatRate);  // repeatRate <= 0: once
    void cancelInvoke(const Component& owner, std::string_view op);   // empty op: every call of the owner
    bool isInvoking(const Component& owner, std::string_view op) const;
    void runDueInvokes();                                      // update phase: call every due operation

    void forget(const Component& owner);                       // a component is going away

    // Used by the coroutine machinery
    void beginWait(RoutineEntry& entry, float seconds);

private:
    void drive(RoutineEntry& entry);     // resumes the chain until it waits or ends
    void release(RoutineEntry& entry);

    struct Invocation {
        Component* owner;
        std::string op;
        double due;
        float rate;
        std::uint64_t beganFrame;
        bool cancelled;
    };

    const Time& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::vector<RoutineEntry*> free_;
    std::vector<RoutineEntry*> live_;
    std::vector<Invocation> invocations_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
