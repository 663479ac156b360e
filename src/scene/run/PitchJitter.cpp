/*
 * Sets a freshly drawn pitch on the AudioSource beside it at each enabling. All instances draw
 * from one shared state, so the order of enabling decides which gets which pitch.
 */
#include "scene/run/PitchJitter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace {
std::uint64_t state = 0;

std::uint64_t splitmix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

float PitchJitter::next() {
    // The top 53 bits fit a double exactly; a unit of 0 gives pitch 0.94 and 0.5 gives 1.0.
    const double unit = static_cast<double>(splitmix(state) >> 11) / static_cast<double>(1ull << 53);   // 0..1
    return 1.0f + kSpread * static_cast<float>(2 * unit - 1);
}

void PitchJitter::reset(std::uint64_t seed) { state = seed; }

void PitchJitter::onEnable() {
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->pitch = next();
}
