#include "engine/app/Windowed.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

/// Real-time frames paced at 60 per second; ends when SDL reports quit.
class SdlFrames : public FrameSource {
public:
    SdlFrames() : last_(Clock::now()) {}
    ~SdlFrames() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    SdlFrames(const SdlFrames&) = delete;
    SdlFrames& operator=(const SdlFrames&) = delete;

    std::optional<float> nextFrame() override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return std::nullopt;
        auto due = last_ + std::chrono::microseconds(16667);
        std::this_thread::sleep_until(due);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt > 0.1f ? 0.1f : dt;   // a stall must not become a burst of physics steps
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_;
};

}  // namespace

std::unique_ptr<FrameSource> openWindowed(World&, const Options&, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "no display found; run with --headless";
        return nullptr;
    }
    return std::make_unique<SdlFrames>();
}

}  // namespace engine
