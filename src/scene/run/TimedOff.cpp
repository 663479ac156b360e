/*
 * Starts a coroutine on each enable that waits `seconds`, then deactivates its own object.
 */
#include "scene/run/TimedOff.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"

void TimedOff::onEnable() { startRoutine(countdown()); }

engine::Routine TimedOff::countdown() {
    co_await YieldInstructionCache::WaitForSeconds(seconds);
    gameObject().setActive(false);
}
