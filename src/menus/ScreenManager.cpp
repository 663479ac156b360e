/*
 * Runs alpha effects as coroutines: each keeps a local copy of a graphic's colour, changes its
 * alpha and writes it back between timed waits. fade and appear only start their routine, while
 * fadeInE and appearE can also be awaited by a caller that must know when they end. appearE awaits
 * aboutColor for one piece at a time, which makes the pieces enter in sequence. The constructor
 * registers appear and createDot by name.
 */
#include "menus/ScreenManager.h"

#include "data/Pool.h"
#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/DotScript.h"

using engine::GameObject;

namespace {

/// The image on an object, else its text, else null: what an entrance fades.
engine::Graphic* fadedPiece(const GameObject& o) {
    if (auto* im = o.getComponent<engine::Image>()) return im;
    return o.getComponent<engine::Text>();
}

}  // namespace

ScreenManager::ScreenManager() {
    publish("appear", [this](const engine::OpArg& a) { appear(a.ref); });
    publish("createDot", [this] { createDot(); });
    exposeField("window", &window);
    exposeField("dotPool", &dotPool);
}

void ScreenManager::fade(GameObject* fadePanel, GameObject* showPanel) { startRoutine(fadeInE(fadePanel, showPanel)); }

engine::Routine ScreenManager::fadeInE(GameObject* fadePanel, GameObject* showPanel, std::function<void()> midpoint) {
    // Without a cover the routine ends here, so neither the swap nor midpoint happens.
    if (!window) co_return;
    window->gameObject().setActive(true);
    engine::Color c = window->color;
    c.a = 0;
    window->color = c;
    for (int i = 0; i < 100; ++i) {
        c.a += 0.01f;
        window->color = c;
        co_await YieldInstructionCache::WaitForSeconds(0.005f);
    }
    // Alpha is about 1 at this point, so the cover hides the swap. If both arguments are the same
    // object, it ends up off.
    if (showPanel) showPanel->setActive(true);
    if (fadePanel) fadePanel->setActive(false);
    if (midpoint) midpoint();
    for (int i = 0; i < 100; ++i) {
        c.a -= 0.01f;
        window->color = c;
        co_await YieldInstructionCache::WaitForSeconds(0.005f);
    }
    window->gameObject().setActive(false);
}

void ScreenManager::appear(GameObject* target) { startRoutine(appearE(target)); }

engine::Routine ScreenManager::appearE(GameObject* target) {
    if (!target) co_return;
    target->setActive(true);
    // A childless target is faded itself; one with children shows its own image at once and only
    // the children fade.
    if (target->childCount() == 0) {
        co_await aboutColor(fadedPiece(*target));
        co_return;
    }
    // The count is read at every turn: a child added meanwhile is faded too.
    for (std::size_t i = 0; i < target->childCount(); ++i) {
        GameObject& child = target->getChild(i);
        child.setActive(true);
        if (engine::Graphic* g = fadedPiece(child)) co_await aboutColor(g);
    }
}

engine::Routine ScreenManager::aboutColor(engine::Graphic* t) {
    if (!t) co_return;
    engine::Color c = t->color;
    c.a = 0;
    // The first write is 0.1 at 0 s, the tenth about 1.0 at 0.27 s, and the last wait ends at 0.3
    // s.
    for (int i = 0; i < 10; ++i) {
        c.a += 0.1f;
        t->color = c;
        co_await YieldInstructionCache::WaitForSeconds(0.03f);
    }
}

void ScreenManager::createDot() {
    GameObject* d = Pool::getRest(dots);
    if (!d) return;   // a scene without dots; never authored so
    d->setActive(true);
    const engine::Input* input = world().system<engine::Input>();
    // Without an input system the dot lands at the origin.
    const engine::Vector2 p = input ? input->mousePosition() : engine::Vector2{};
    d->transform().setPosition({p.x, p.y, 0});
    if (auto* dot = d->getComponent<DotScript>()) dot->touch();
}
