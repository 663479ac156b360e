#include "engine/app/Platform.h"

#include <chrono>
#include <thread>

#include "engine/app/Haptics.h"
#include "engine/app/MainLoop.h"
#include "engine/automation/Script.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

/// Real-time frames paced at about 60 a second; ends when the window is closed.
class WindowFrames : public FrameSource {
public:
    explicit WindowFrames(const Window& window) : window_(window), last_(Clock::now()) {}
    std::optional<float> nextFrame() override {
        if (window_.quitRequested()) return std::nullopt;
        // A browser calls each frame at its display's refresh; sleeping there would only stall it.
        if (!MainLoop::browserPaced()) std::this_thread::sleep_until(last_ + std::chrono::microseconds(16667));
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt > 0.1f ? 0.1f : dt;   // a stall must not turn into a burst of physics steps
    }

private:
    using Clock = std::chrono::steady_clock;
    const Window& window_;
    Clock::time_point last_;
};

/// A recorded session's frames, each as long as it was; paced by the frame source it wraps (a
/// window's clock, or none headless), and over after the last.
class ReplayFrames : public FrameSource {
public:
    ReplayFrames(std::unique_ptr<FrameSource> pace, std::vector<float> frames)
        : pace_(std::move(pace)), frames_(std::move(frames)) {}
    std::optional<float> nextFrame() override {
        if (next_ >= frames_.size() || !pace_->nextFrame()) return std::nullopt;
        return frames_[next_++];
    }

private:
    std::unique_ptr<FrameSource> pace_;
    std::vector<float> frames_;
    std::size_t next_ = 0;
};

}  // namespace

namespace {
/// A recorded session plays again the same only with what shaped it: a setting it was recorded
/// with that differs now is refused. (A recording made before settings were kept has none.)
void agreeWithRecording(const Script& script, const Options& options) {
    for (const auto& [key, recorded] : script.settings) {
        std::string now = "none";
        for (const auto& [k, v] : options.session)
            if (k == key) now = v;
        if (now != recorded)
            throw PlatformError("the session " + options.script + " was recorded with " + key + " " + recorded +
                                ", not " + now + ": it would not play the same");
    }
}
}  // namespace

std::optional<Script> readScript(Options& options) {
    if (options.script.empty()) return std::nullopt;
    try {
        Script script = loadScript(options.script);
        if (script.seed) {
            if (options.seedGiven && options.seed != *script.seed)
                throw PlatformError("--seed " + std::to_string(options.seed) + " differs from the seed " +
                                    std::to_string(*script.seed) + " the script " + options.script + " was recorded with");
            options.seed = *script.seed;
        }
        if (!script.frames.empty()) agreeWithRecording(script, options);
        return script;
    } catch (const ScriptError& e) {
        throw PlatformError(e.what());
    }
}

Platform::Platform(World& world, const Options& options, const std::string& title)
    : world_(world), options_(options), input_(world.time()), physics_(world), ui_(world, input_) {
    if (!options.headless) {
        try {
            window_ = std::make_unique<Window>(input_, options.windowed, title.c_str());
            // Only once a window is up, so a start without a display leaves no file behind.
            if (!options.record.empty()) recorder_ = std::make_unique<Recorder>(world, input_, options.record, options.seed, options.session);
        } catch (const std::runtime_error& e) {
            throw PlatformError(e.what());
        }
        if (recorder_) world.addSystem(*recorder_);
        world.addSystem(*window_);
        addGamepad();
    }
    world.addSystem(input_);
    world.addSystem(physics_);
    world.addSystem(ui_);
    world.addSystem(animation_);
    world.addSystem(mixer_);
    world.addSystem(screen_);
    world.addSystem(dump_);
    if (window_) {
        renderer_ = std::make_unique<Renderer>(world, window_->sdlRenderer());
        world.addSystem(*renderer_);
        mixer_.openDevice();   // no device: silence, never a failure
        frames_ = std::make_unique<WindowFrames>(*window_);
    } else {
        frames_ = std::make_unique<HeadlessFrames>();
    }
    if (!options.screenshot.empty()) {
        // Without a time, the picture is of the last frame: the run's limit.
        const double at = options.screenshotAt.value_or(options.seconds.value_or(0));
        screenshot_ = std::make_unique<Screenshot>(world, options.screenshot, at);
        world.addSystem(*screenshot_);
    }

    // What an interrupted dump or screenshot left beside its file (an old run killed while it wrote it).
    for (const std::string* file : {&options.dump, &options.screenshot})
        if (!file->empty()) Files::removeStaleTemporaries(*file);

    dump_.addSection("time", [&world] { return nlohmann::json(world.time().time); });
    dump_.addSection("screen", [this] {
        const auto& s = screen_.requested();
        return nlohmann::json{{"width", s.width}, {"height", s.height}, {"fullScreen", s.fullScreen}};
    });
    dump_.addSection("ui", [this] { return uiDump_.build(world_); });
}

Platform::~Platform() {
    if (gamepad_) Haptics::setSink({});
    mixer_.close();
}

void Platform::addGamepad() {
    auto pad = std::make_unique<Gamepad>(input_);
    std::string why;
    if (!pad->open(DataFolder::path() + "/gamecontrollerdb.txt", why)) {
        Log::info("no gamepads: " + why);   // the keyboard, mouse and touch still play
        return;
    }
    gamepad_ = std::move(pad);
    world_.addSystem(*gamepad_);
    // The desktop's buzz at a hit is the pad's (a page hands it to the phone's vibration instead).
    Haptics::setSink([pad = gamepad_.get()](int ms) { pad->rumble(ms); });
}

void Platform::startScript(std::optional<Script> script) {
    if (!script) return;
    if (!script->frames.empty()) {
        frames_ = std::make_unique<ReplayFrames>(std::move(frames_), std::move(script->frames));
        if (window_) window_->setInputOn(false);
        if (gamepad_) gamepad_->setOn(false);
    }
    script_ = std::make_unique<ScriptRunner>(world_, input_, std::move(*script), [this](const std::string& path) {
        if (!dump_.write(path)) throw std::runtime_error("cannot write the dump " + path);
    });
    world_.addSystem(*script_);
}

std::string Platform::failure() const {
    if (script_ && script_->failed()) return script_->error();
    return recorder_ && recorder_->failed() ? recorder_->error() : std::string();
}

bool Platform::finish(std::string& error) {
    if (!options_.dump.empty() && !dump_.write(options_.dump)) {
        error = "cannot write the dump " + options_.dump;
        return false;
    }
    if (screenshot_ && !screenshot_->taken()) {
        error = "the game ended before the screenshot's time " + std::to_string(screenshot_->atSeconds());
        return false;
    }
    return true;
}

}  // namespace engine
