#pragma once
// Every platform service of one World, made from the command line and added in frame order:
//
//   recorder (--record) · window (events) · gamepad · input · physics · UI · animation · mixer · screen · dump · renderer
//   · screenshot · script (added by startScript, once the scene exists)
//
/// The UI must come after the input (it routes the frame's pointer events); the script runner
/// comes last of all, so the dumps it writes after a frame follow every other system's
/// afterFrame work (where it stands makes no difference to the input it feeds). Headless runs
/// have no window, gamepad, renderer or audio device; everything else behaves the same. The
/// gamepad's own mappings are read from "gamecontrollerdb.txt" in the data folder, when there.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/Options.h"
#include "engine/app/Screen.h"
#include "engine/audio/Mixer.h"
#include "engine/automation/Dump.h"
#include "engine/automation/Recorder.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/automation/UiDump.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"

namespace engine {

/// One line for the player: no display, an unreadable script, a window that would not open.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads --script before the World is made, for a recorded session's seed: that seed goes into
/// `options`. Throws PlatformError for a bad script or a --seed that differs from the recorded one.
std::optional<Script> readScript(Options& options);

class Platform {
public:
    Platform(World& world, const Options& options, const std::string& title);   // the window's title; throws PlatformError
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    FrameSource& frames() { return *frames_; }
    Input& input() { return input_; }
    PhysicsWorld& physics() { return physics_; }
    UISystem& ui() { return ui_; }
    Mixer& mixer() { return mixer_; }
    Screen& screen() { return screen_; }
    Dump& dump() { return dump_; }
    Window* window() { return window_.get(); }        // null headless
    Gamepad* gamepad() { return gamepad_.get(); }     // null headless or when SDL cannot read pads
    /// After the scene exists (calls need its components): plays the script read by readScript.
    /// A recorded session also brings its frames: they replace the frame source's, the run ends
    /// after the last of them, and a window's own input is off.
    void startScript(std::optional<Script> script);

    /// A run-time failure that must end the game with status 2 (a script error, a recording that
    /// could not be written), or empty.
    std::string failure() const;
    /// At exit: the final dump (if asked) and a screenshot that never came; false with `error` set.
    bool finish(std::string& error);

private:
    void addGamepad();
    World& world_;
    const Options& options_;
    Input input_;
    PhysicsWorld physics_;
    UISystem ui_;
    AnimationSystem animation_;
    Mixer mixer_;
    Screen screen_;
    Dump dump_;
    UiDump uiDump_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Gamepad> gamepad_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Screenshot> screenshot_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<FrameSource> frames_;
};

}  // namespace engine
