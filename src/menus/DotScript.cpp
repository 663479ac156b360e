/*
 * Plays the touch dot's pulse as a routine of ten timed scale steps, started through the published
 * "touch" operation.
 */
#include "menus/DotScript.h"

#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"

DotScript::DotScript() { publish("touch", [this] { touch(); }); }

void DotScript::touch() { startRoutine(touchDot()); }

engine::Routine DotScript::touchDot() {
    engine::Transform& t = transform();
    // Steps are fractions of this starting size, not of the current one, so five down and five up
    // cancel out.
    const engine::Vector3 s0 = t.localScale();
    for (int i = 0; i < 10; ++i) {
        const float step = i < 5 ? -0.1f : 0.1f;
        const engine::Vector3 s = t.localScale();
        t.setLocalScale({s.x + step * s0.x, s.y + step * s0.y, s.z + step * s0.z});
        co_await YieldInstructionCache::WaitForSeconds(0.03f);
    }
    gameObject().setActive(false);
}
