#pragma once
// Game time as the frame loop keeps it.
#include <cstdint>

namespace engine {

struct Time {
    static constexpr float fixedDeltaTime = 0.02f;    // one physics step, seconds
    double time = 0;             // game seconds at the start of this frame
    float deltaTime = 0;         // the frame's delta; fixedDeltaTime inside a physics step
    std::uint64_t frameCount = 0;
    std::uint64_t stepCount = 0; // physics steps run so far
    bool inPhysicsStep = false;
    double fixedTime() const { return static_cast<double>(stepCount) * fixedDeltaTime; }
};

}  // namespace engine
