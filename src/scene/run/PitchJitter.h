#pragma once
// On a pooled sound player: each time the player is taken from its pool, its audio source plays a
// little higher or lower, so an effect repeated every half second does not drone at one pitch.
// The offsets come from a sequence of its own, never from the run's random source, so sound
// leaves the run's draws alone.
#include <cstdint>

#include "engine/core/Component.h"

class PitchJitter : public engine::Component {
public:
    const char* typeName() const override { return "PitchJitter"; }

    static constexpr float kSpread = 0.06f;   // up to about a semitone either way

    void onEnable() override;

    static float next();                      // the next pitch, 1 - kSpread .. 1 + kSpread
    static void reset(std::uint64_t seed = 0);
};
