#include "engine/render/Window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/SdlCanvas.h"

namespace engine {

Key keyFromSdl(SDL_Scancode key) {
    const auto offset = [](Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); };
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return offset(Key::A, key - SDL_SCANCODE_A);
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) return offset(Key::Num1, key - SDL_SCANCODE_1);
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12) return offset(Key::F1, key - SDL_SCANCODE_F1);
    switch (key) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        default: return Key::Count;
    }
}

namespace {

constexpr const char* kNoDisplay = "no display found; run with --headless";

/// The whole display, at its place on the desktop; the canvas's size when SDL cannot tell.
SDL_Rect displayBounds(int display) {
    SDL_Rect r{0, 0, kCanvasWidth, kCanvasHeight};
    if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) r = {0, 0, kCanvasWidth, kCanvasHeight};
    return r;
}

/// The largest 16:9 window up to the canvas size that fits the display with room to spare, centred.
SDL_Rect fittedWindow(int display) {
    int w = kCanvasWidth, h = kCanvasHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float fit = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / static_cast<float>(kCanvasWidth),
                                    0.9f * static_cast<float>(usable.h) / static_cast<float>(kCanvasHeight)});
        w = std::max(320, static_cast<int>(static_cast<float>(kCanvasWidth) * fit));
        h = std::max(180, static_cast<int>(static_cast<float>(kCanvasHeight) * fit));
    }
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return {centred, centred, w, h};
}

}  // namespace

Window::Window(Input& input, bool windowed, const char* title) : input_(input) {
#if defined(__linux__)
    // Without a display to name, SDL's probing only prints noise (libwayland, XDG_RUNTIME_DIR).
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        throw std::runtime_error(kNoDisplay);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());

    // With no display SDL quietly falls back to an invisible window; a player would only see
    // nothing happen. Only an explicit SDL_VIDEODRIVER may choose those drivers.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(kNoDisplay);
    }

    placesItself_ = driver == "x11";

    // Full screen takes the display's own size: a window manager may not resize it for us (none
    // does under a bare X server), and a canvas-sized window would hang off a smaller display.
    const SDL_Rect at = windowed ? fittedWindow(0) : displayBounds(0);
    const Uint32 flags = static_cast<Uint32>(SDL_WINDOW_ALLOW_HIGHDPI) |
                         static_cast<Uint32>(windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window_ = SDL_CreateWindow(title, at.x, at.y, at.w, at.h, flags);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window_ || !renderer_) {
        const std::string why = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + why);
    }
    SDL_RenderSetLogicalSize(renderer_, kCanvasWidth, kCanvasHeight);
}

Window::~Window() {
    // Reverse order of creation: the renderer belongs to the window, and both need the video
    // subsystem.
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this test recognises
// both modes.
bool Window::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) return;
    // On X11, SDL only flags the window and leaves its size to a window manager, which may not be
    // there: the window sizes itself to the display, and takes its place back later. A browser
    // sizes its page's canvas on its own, and only after the player allowed it.
    if (!placesItself_) {
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (fullscreen) {
        SDL_Rect w;
        SDL_GetWindowPosition(window_, &w.x, &w.y);
        SDL_GetWindowSize(window_, &w.w, &w.h);
        windowedPlace_ = w;
        const SDL_Rect d = displayBounds(display);
        SDL_SetWindowPosition(window_, d.x, d.y);
        SDL_SetWindowSize(window_, d.w, d.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowResizable(window_, SDL_TRUE);
        // A game that opened full screen has no place of its own yet: the window it would have opened.
        const SDL_Rect w = windowedPlace_.value_or(fittedWindow(display));
        SDL_SetWindowSize(window_, w.w, w.h);
        SDL_SetWindowPosition(window_, w.x, w.y);
    }
}

Vector2 Window::windowToCanvas(float x, float y) const {
    float lx = 0, ly = 0;
    // SDL takes whole window coordinates here, so fractions are dropped. A point on the letterbox
    // bars gives a result outside the canvas.
    SDL_RenderWindowToLogical(renderer_, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
    return {lx, static_cast<float>(kCanvasHeight) - ly};
}

void Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

// Forgetting the fingers means one still touching is ignored, both its motion and its lift, until
// it goes down again.
void Window::releaseAll() {
    input_.loseFocus();
    fingers_.clear();
}

// Returns the finger's pointer id, giving it a new one only when `down` is set; 0 means the finger
// isn't known.
int Window::fingerPointer(SDL_FingerID finger, bool down) {
    for (const auto& [id, pointer] : fingers_)
        if (id == finger) return pointer;
    if (!down) return 0;
    // With 1 and 3 taken, the next finger gets 2, so ids stay small and are reused.
    int pointer = 1;   // the lowest id no finger holds; 0 is the mouse's
    while (std::any_of(fingers_.begin(), fingers_.end(), [pointer](const auto& f) { return f.second == pointer; }))
        ++pointer;
    fingers_.emplace_back(finger, pointer);
    return pointer;
}

void Window::handleEvent(const SDL_Event& e) {
    // With a logical size set, SDL has already moved mouse positions into canvas space and
    // finger positions into 0..1 of the letterboxed canvas (clamped to its edges).
    const float canvasH = static_cast<float>(kCanvasHeight);
    // Closing the window has to work even while input is off, so these two event types still pass.
    if (!inputOn_ && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) return;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // Releases that happen while the window is away may never arrive, and keys or pointers
            // would then stay held.
            if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                 e.window.event == SDL_WINDOWEVENT_HIDDEN) &&
                inputOn_)
                releaseAll();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events from touches; those are skipped because the finger cases
            // below already report them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input_.pointerDown({static_cast<float>(e.button.x), canvasH - static_cast<float>(e.button.y)});
            else
                input_.pointerUp({static_cast<float>(e.button.x), canvasH - static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input_.pointerMove({static_cast<float>(e.motion.x), canvasH - static_cast<float>(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;   // made from the mouse, already seen
            // Finger positions are fractions with y downward: (0.25, 0.25) lands a quarter across
            // and three quarters up the canvas.
            const Vector2 p{e.tfinger.x * static_cast<float>(kCanvasWidth), (1.0f - e.tfinger.y) * canvasH};
            if (e.type == SDL_FINGERDOWN) {
                // Motion and lift pass false instead, so only a touch seen going down gets an id;
                // an unknown one yields 0 and ends there rather than acting as the mouse.
                input_.pointerDown(p, fingerPointer(e.tfinger.fingerId, true));
            } else if (const int pointer = fingerPointer(e.tfinger.fingerId, false)) {
                if (e.type == SDL_FINGERMOTION) {
                    input_.pointerMove(p, pointer);
                } else {
                    input_.pointerUp(p, pointer);
                    // Erased only after pointerUp has used the id, which then becomes free for the
                    // next finger.
                    std::erase_if(fingers_, [&](const auto& f) { return f.first == e.tfinger.fingerId; });
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key k = keyFromSdl(e.key.keysym.scancode);
            if (k == Key::Count) break;
            if (e.type == SDL_KEYDOWN) {
                // Tested before the F11 toggle, or holding that key would keep switching the mode
                // back and forth.
                if (e.key.repeat) break;   // held keys repeat; a press is the first one only
                if (k == Key::F11) toggleFullscreen();
                // F11 reaches Input as well, after the switch.
                input_.keyDown(k);
            } else {
                input_.keyUp(k);
            }
            break;
        }
        default: break;
    }
}

}  // namespace engine
