#include "engine/app/Windowed.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
    error = "no display found; run with --headless";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Without a display to name, SDL's probing only prints noise (libwayland complains on stderr).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !asked) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // SDL falls back to its off-screen driver when there is no display; that is no display to
    // play on unless it was asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (offscreen && !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    error.clear();
    return std::make_unique<SdlFrames>();
}

}  // namespace engine
