/*
 * Runs World frames one step at a time, testing the stop flag, signals and time limit before
 * asking the source, so an ended run takes no further frame from it.
 */
#include "engine/app/FrameDriver.h"

#include <csignal>

namespace engine {
namespace {
volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void onSignal(int) { gInterrupted = 1; }
constexpr double kSlack = 1e-9;
}  // namespace

void FrameDriver::installSignalHandlers() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

std::uint64_t FrameDriver::run() {
    const std::uint64_t before = frames_;
    while (step()) {
    }
    return frames_ - before;
}

bool FrameDriver::step() {
    if (stop_ || gInterrupted) return false;
    // The slack counts a time that rounding left just short of the limit as having reached it.
    if (limit_ && world_.time().time + kSlack >= *limit_) return false;
    auto dt = source_.nextFrame();
    if (!dt) return false;
    world_.runFrame(*dt);
    ++frames_;
    return !(done_ && done_());
}

}  // namespace engine
