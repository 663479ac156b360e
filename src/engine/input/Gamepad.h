#pragma once
// A gamepad through SDL's game controller support: SDL's own mapping database (and the
// player's, from a file or SDL_GAMECONTROLLERCONFIG), hot-plug by polling once a frame. The
// buttons reach Input as the Pad* keys, the left stick as Input::setStick with a small dead zone.
// One pad is read at a time: the first one plugged in; when it goes, the next one takes over.
// Unplugging lets go of everything it held and nothing else: the game goes on as it was.
//
//   Gamepad pad(input);  if (pad.open(mappingsFile, why)) world.addSystem(pad);   // before Input
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

struct _SDL_GameController;

namespace engine {

class Gamepad : public System {
public:
    static constexpr float kDeadZone = 0.2f;   // of the stick's travel, ignored: a pad at rest drifts a little

    explicit Gamepad(Input& input) : input_(input) {}
    ~Gamepad() override;
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    /// Starts SDL's game controller support. `mappings` (a file in SDL's mapping format) adds to
    /// SDL's database when it exists. False with `why` set when SDL cannot start it.
    bool open(const std::string& mappings, std::string& why);
    bool connected() const { return pad_ != nullptr; }
    const std::string& name() const { return name_; }     // the pad in use, or empty
    void setOn(bool on);                                  // off: the pad is not read (a replay)
    void rumble(int ms);                                  // a short buzz, where the pad has motors

    void beginFrame() override { poll(); }
    void poll();                                          // hot-plug, then buttons and stick

    /// A raw stick position (each axis -1..1) without its dead zone, rescaled so that the
    /// zone's rim is 0 and full travel stays 1.
    static Vector2 withoutDeadZone(Vector2 raw);

private:
    void takeFirstPad();
    void letGo();
    void readButtons();
    void readStick();

    Input& input_;
    bool started_ = false;
    bool on_ = true;
    _SDL_GameController* pad_ = nullptr;
    std::string name_;
};

}  // namespace engine
