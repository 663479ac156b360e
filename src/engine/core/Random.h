#pragma once
// The game's one random source. Seeded once (--seed) so headless runs repeat exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    int range(int minInclusive, int maxExclusive);        // half-open; returns min when the range is empty
    float range(float minInclusive, float maxInclusive);  // closed
    float value();                                        // 0..1, closed
    std::uint64_t next();                                 // raw 64 bits (xoshiro256**)

private:
    std::uint64_t s_[4]{};
};

}  // namespace engine
