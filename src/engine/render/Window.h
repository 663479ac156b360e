#pragma once
// The game's window on SDL2: desktop full screen (or a resizable window), the logical
// canvas letterboxed into it, and the platform's events turned into engine::Input.
//
/// The mouse is pointer 0, every finger a pointer of its own (1, 2, ... while it is down). SDL also
/// makes mouse events out of touches (which == SDL_TOUCH_MOUSEID); those are dropped so a tap is
/// one press, not two.
/// Every position handed to Input is in canvas pixels, origin bottom left.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class Window : public System {
public:
    /// Opens the window and its renderer, titled by the game. Throws std::runtime_error
    /// ("cannot open the window: ...").
    Window(Input& input, bool windowed, const char* title);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void beginFrame() override { pollEvents(); }   // frame phase 1: collect this frame's events
    void pollEvents();                             // every pending SDL event
    void handleEvent(const SDL_Event& event);      // one event

    bool quitRequested() const { return quit_; }   // the window was closed
    /// Off while a recorded session plays: the player's own pointer and keys would change it.
    /// Closing the window still ends the game.
    void setInputOn(bool on) { inputOn_ = on; }
    bool isFullscreen() const;
    /// Full screen fills the display the window is on; back in a window, it takes its old place.
    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }   // F11

    /// A window position (SDL's points, top-left origin) to canvas pixels (bottom-left origin).
    Vector2 windowToCanvas(float x, float y) const;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    void releaseAll();                              // focus lost or minimised: nothing stays held

    Input& input_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool quit_ = false;
    bool inputOn_ = true;
    bool placesItself_ = false;               // full screen sizes and places the window itself (X11)
    std::optional<SDL_Rect> windowedPlace_;   // where the window was before it went full screen
    std::vector<std::pair<SDL_FingerID, int>> fingers_;   // fingers down now and their pointers

    int fingerPointer(SDL_FingerID finger, bool down);  // its pointer; a new one when it goes down; 0 unknown
};

/// The engine key for an SDL key position (WASD stays WASD on any layout), or Key::Count for keys the game does not use.
Key keyFromSdl(SDL_Scancode key);

}  // namespace engine
