#pragma once
// Numbers from outside (a save, a server) made integers without undefined behaviour: a value
// beyond an int's range takes the nearest one, NaN takes 0, and products stop at the ends.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

/// `v` truncated towards zero, then clamped to an int's range; NaN is 0.
constexpr int saturatingInt(double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

/// a × b, clamped to an int's range.
constexpr int saturatingMul(int a, int b) {
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    if (p > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (p < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(p);
}

}  // namespace engine
