#pragma once
// Drives the frames of a World until a time limit, a stop request or the end of its frame source.
//
//   HeadlessFrames frames;                 // 1/60 s of game time per frame, as fast as possible
//   FrameDriver driver(world, frames);
//   driver.setTimeLimit(seconds);
//   driver.run();                          // or, one frame per call: while (driver.step()) {}
#include <atomic>
#include <functional>
#include <optional>

#include "engine/core/World.h"

namespace engine {

/// Where frames come from: a fixed headless clock, or a window that paces them and reports quit.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    /// The next frame's delta in seconds; none when the player closed the game.
    virtual std::optional<float> nextFrame() = 0;
};

class HeadlessFrames : public FrameSource {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    std::optional<float> nextFrame() override { return kFrame; }
};

class FrameDriver {
public:
    FrameDriver(World& world, FrameSource& source) : world_(world), source_(source) {}

    void setTimeLimit(std::optional<double> seconds) { limit_ = seconds; }   // none: no limit
    void requestStop() { stop_ = true; }                                     // after the current frame
    void setStopWhen(std::function<bool()> done) { done_ = std::move(done); } // asked after every frame
    /// Runs frames; returns how many ran. Ends at the limit (the first frame whose game time
    /// reached it), on a stop request, on SIGINT/SIGTERM, or when the source ends.
    std::uint64_t run();
    /// Runs at most one frame: false, and no frame, once run() would have ended; false too after
    /// a frame that ended the run (the stop condition held). A browser calls it once per refresh.
    bool step();
    std::uint64_t frames() const { return frames_; }                          // frames run so far

    static void installSignalHandlers();   // SIGINT and SIGTERM end run() cleanly, so dumps are written

private:
    World& world_;
    FrameSource& source_;
    std::optional<double> limit_;
    bool stop_ = false;
    std::function<bool()> done_;
    std::uint64_t frames_ = 0;
};

}  // namespace engine
