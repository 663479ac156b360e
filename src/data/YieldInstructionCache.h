#pragma once
// One shared wait object per distinct number of seconds, so sequences that wait many times a
// second allocate nothing once a duration has been seen. Keys compare exactly as floats.
#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>

#include "engine/sequence/Routine.h"

class YieldInstructionCache {
public:
    /// Exact single-precision equality: 0.3f and 0.30000001f are different keys.
    struct FloatComparer {
        bool operator()(float a, float b) const { return a == b; }
        std::size_t operator()(float key) const { return std::hash<float>{}(key); }
    };

    static const engine::WaitForSeconds& WaitForSeconds(float seconds);
    static std::size_t size();   // distinct durations cached so far

    /// The cache's nodes come from one static block, so a duration first seen late in a run
    /// (a skill's new cooldown) costs no heap allocation; past the block, the heap serves.
    template <class T>
    struct BlockAllocator {
        using value_type = T;
        BlockAllocator() = default;
        template <class U>
        BlockAllocator(const BlockAllocator<U>&) {}
        T* allocate(std::size_t n) { return static_cast<T*>(take(n * sizeof(T), alignof(T))); }
        void deallocate(T* p, std::size_t n) { give(p, n * sizeof(T)); }
        template <class U>
        bool operator==(const BlockAllocator<U>&) const { return true; }
    };

private:
    static void* take(std::size_t bytes, std::size_t align);
    static void give(void* p, std::size_t bytes);
    using Map = std::unordered_map<float, engine::WaitForSeconds, FloatComparer, FloatComparer,
                                   BlockAllocator<std::pair<const float, engine::WaitForSeconds>>>;
    static Map& timeInterval();
};
