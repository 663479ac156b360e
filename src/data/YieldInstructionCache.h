#pragma once
// One shared wait object per distinct number of seconds, so sequences that wait many times a
// second allocate nothing once a duration has been seen. Keys compare exactly as floats.
#include <cstddef>
#include <functional>
#include <memory>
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

private:
    static std::unordered_map<float, std::unique_ptr<engine::WaitForSeconds>, FloatComparer, FloatComparer>&
    timeInterval();
};
