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
    std::uint64_t frames = 0;
    while (!stop_ && !gInterrupted) {
        if (limit_ && world_.time().time + kSlack >= *limit_) break;
        auto dt = source_.nextFrame();
        if (!dt) break;
        world_.runFrame(*dt);
        ++frames;
        if (done_ && done_()) break;
    }
    return frames;
}

}  // namespace engine
