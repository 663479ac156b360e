// The frame loop in a browser page: the browser calls one frame per display refresh.
//
/// The page reaches the game through the loop's address, which it is handed at start as
/// Module.engineLoop (no global on this side): Module._engine_dump(loop) gives the state as
/// JSON text, Module._engine_hidden(loop, 1 or 0) pauses and resumes with the tab,
/// Module._engine_back(loop) hands it the back button (1: used), Module._engine_playing(loop)
/// says whether leaving would lose the game under way and Module._engine_leaves_full_screen(loop)
/// whether the player wants full screen left when a run is over.
#include "engine/app/MainLoop.h"

#include "engine/app/Haptics.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" void engine_page_init(void* loop);   // web/library.js: the page learns the loop

namespace engine::MainLoop {
namespace {

void oneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    const int status = loop->end();
    if (status != 0) std::fprintf(stderr, "the game ended with status %d\n", status);
    EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, status);
}

}  // namespace

bool browserPaced() { return true; }

int run(Loop loop, bool interactive) {
    if (!interactive) {   // headless (under node): as fast as the machine allows
        while (loop.frame()) {
        }
        return loop.end();
    }
    auto* page = new Loop(std::move(loop));   // lives as long as the page
    engine_page_init(page);
    Haptics::setSink([](int ms) { EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, ms); });
    emscripten_set_main_loop_arg(oneFrame, page, 0, false);
    return 0;
}

}  // namespace engine::MainLoop

extern "C" {

/// The state as JSON text, malloc'd: the page reads it with UTF8ToString and frees it.
EMSCRIPTEN_KEEPALIVE char* engine_dump(engine::MainLoop::Loop* loop) {
    const std::string text = loop && loop->dump ? loop->dump() : std::string("null");
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

EMSCRIPTEN_KEEPALIVE void engine_hidden(engine::MainLoop::Loop* loop, int hidden) {
    if (loop && loop->hidden) loop->hidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE int engine_back(engine::MainLoop::Loop* loop) {
    return loop && loop->back && loop->back() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int engine_playing(engine::MainLoop::Loop* loop) {
    return loop && loop->playing && loop->playing() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int engine_leaves_full_screen(engine::MainLoop::Loop* loop) {
    return loop && loop->leavesFullScreen && loop->leavesFullScreen() ? 1 : 0;
}

}
