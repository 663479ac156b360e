#pragma once
// Who owns the frame loop. On the desktop (and in every headless run) the game loops here until
// the run ends. In a browser page the page owns it: one frame per display refresh, handed back to
// the browser in between, and run() returns at once.
//
//   MainLoop::Loop loop;
//   loop.frame = [&] { return driver.step(); };
//   loop.end = [&] { return finish(); };
//   return MainLoop::run(std::move(loop), !options.headless);
#include <functional>
#include <string>

namespace engine::MainLoop {

struct Loop {
    std::function<bool()> frame;              // one frame; false when no more should follow
    std::function<int()> end;                 // after the last frame: the exit status
    std::function<std::string()> dump;        // the game's state as JSON text, read by the page
    std::function<void(bool)> hidden;         // the page was hidden (true) or shown again
    std::function<bool()> back;               // the page's back button: false when the game had no use for it
    std::function<bool()> playing;            // leaving now would lose the game under way
    std::function<bool()> leavesFullScreen;   // the page ends full screen when the menu comes back
};

/// True when the browser paces the frames: a frame source must not sleep.
bool browserPaced();

/// Runs the loop. In a browser page (interactive) it returns 0 at once and everything the loop's
/// functions use must outlive the call; elsewhere it returns end()'s status.
int run(Loop loop, bool interactive);

}  // namespace engine::MainLoop
