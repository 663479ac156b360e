#pragma once
// Numbers from JSON content, checked before they are converted: a double beyond a float's range
// or an integer beyond its type is undefined to convert, so such values are refused, not cast.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine::JsonNumber {

/// A number that a float holds (finite, at most FLT_MAX in size); none otherwise.
inline std::optional<float> toFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!(std::abs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

/// A whole number within [lo, hi]; none for a fraction, a text or a value outside.
inline std::optional<std::int64_t> toWhole(const nlohmann::json& v, std::int64_t lo, std::int64_t hi) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return std::nullopt;
        const auto i = static_cast<std::int64_t>(u);
        return i < lo ? std::nullopt : std::optional<std::int64_t>(i);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i < lo || i > hi ? std::nullopt : std::optional<std::int64_t>(i);
    }
    if (!v.is_number_float()) return std::nullopt;
    const double d = v.get<double>();
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || d != std::floor(d)) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

}  // namespace engine::JsonNumber
