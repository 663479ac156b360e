/*
 * Asks the X server, through the handles SDL gives out, for a window's size and its place on the
 * root window.
 */
#include "XGeometry.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace rendertest {

std::optional<SDL_Rect> xGeometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    const ::Window xw = info.info.x11.window;
    XSync(display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, xw, &a)) return std::nullopt;
    int x = 0, y = 0;
    ::Window child;
    // The attributes give x and y relative to the parent, which may be a window manager's frame,
    // so the window's own corner is translated to root coordinates instead.
    XTranslateCoordinates(display, xw, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return SDL_Rect{x, y, a.width, a.height};
}

}  // namespace rendertest
