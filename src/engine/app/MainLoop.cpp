/*
 * Calls frame() until it returns false, then returns end()'s status.
 */
#include "engine/app/MainLoop.h"

namespace engine::MainLoop {

bool browserPaced() { return false; }

int run(Loop loop, bool /*interactive*/) {
    while (loop.frame()) {
    }
    return loop.end();
}

}  // namespace engine::MainLoop
