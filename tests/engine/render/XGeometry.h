#pragma once
// Where a window really is on the X server. SDL's own idea of a full-screen window's size is the
// display's, whatever the server did; the player sees the server's.
#include <optional>

#include <SDL.h>

namespace rendertest {

/// The window's place and size on the X server, after every request so far has been handled;
/// none when the window is not on X11.
std::optional<SDL_Rect> xGeometry(SDL_Window* window);

}  // namespace rendertest
