#include "engine/input/Gamepad.h"

#include <SDL.h>

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// SDL's buttons in the order of the Pad* keys.
constexpr std::array<SDL_GameControllerButton, 12> kButtons{
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

Key padKey(std::size_t i) { return static_cast<Key>(static_cast<int>(Key::PadSouth) + static_cast<int>(i)); }

float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    return std::max(-1.0f, SDL_GameControllerGetAxis(pad, a) / 32767.0f);
}

}  // namespace

Gamepad::~Gamepad() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepad::open(const std::string& mappings, std::string& why) {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        why = SDL_GetError();
        return false;
    }
    started_ = true;
    // Read by polling: nobody may be draining SDL's queue (a headless run), so no events pile up.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    if (!mappings.empty() && Files::exists(mappings)) {
        const int added = SDL_GameControllerAddMappingsFromFile(mappings.c_str());
        if (added < 0)
            Log::info("gamepad mappings " + mappings + " not read: " + SDL_GetError());
        else
            Log::info("gamepad mappings: " + std::to_string(added) + " from " + mappings);
    }
    return true;
}

void Gamepad::setOn(bool on) {
    if (on_ && !on) letGo();
    on_ = on;
}

void Gamepad::rumble(int ms) {
    // Both motors, the heavy one softer: a knock rather than a drone. A pad without them says no.
    if (pad_ && on_ && ms > 0) SDL_GameControllerRumble(pad_, 0x6000, 0xC000, static_cast<Uint32>(ms));
}

void Gamepad::poll() {
    if (!started_ || !on_) return;
    SDL_GameControllerUpdate();   // also finds pads plugged in or out since the last frame
    if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
        Log::info("gamepad unplugged: " + name_);
        letGo();
    }
    if (!pad_) takeFirstPad();
    if (!pad_) return;
    readButtons();
    readStick();
}

void Gamepad::takeFirstPad() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        pad_ = pad;
        const char* name = SDL_GameControllerName(pad);
        name_ = name ? name : "gamepad";
        Log::info("gamepad: " + name_);
        return;
    }
}

void Gamepad::letGo() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    name_.clear();
    input_.releasePad();
}

void Gamepad::readButtons() {
    // Against what Input holds, not what this pad held: a lost focus lets go of every key, and a
    // button still down then presses again.
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const bool down = SDL_GameControllerGetButton(pad_, kButtons[i]) != 0;
        if (down == input_.getKey(padKey(i))) continue;
        if (down)
            input_.keyDown(padKey(i));
        else
            input_.keyUp(padKey(i));
    }
}

void Gamepad::readStick() {
    // SDL's y grows downwards; the game's up is positive.
    const Vector2 raw{axis(pad_, SDL_CONTROLLER_AXIS_LEFTX), -axis(pad_, SDL_CONTROLLER_AXIS_LEFTY)};
    input_.setStick(withoutDeadZone(raw));
}

Vector2 Gamepad::withoutDeadZone(Vector2 raw) {
    const float length = raw.magnitude();
    if (length <= kDeadZone) return {};
    const float scaled = std::min(1.0f, (length - kDeadZone) / (1 - kDeadZone));
    return raw * (scaled / length);
}

}  // namespace engine
