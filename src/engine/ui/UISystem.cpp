/*
 * Lays out the canvases, lists the screen graphics from back to front, and uses that list both for
 * drawing and for finding what a pointer touches. Drawing runs through the list forwards and hit
 * testing backwards, so the graphic drawn last is hit first. A hit climbs to the nearest object
 * with an enabled handler, and a record per pointer keeps the later drag and up events with that
 * object. The list holds raw pointers, so queries that use it rebuild it first.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UILookup.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// A nested canvas is reached by the walk from its outermost canvas; taking it as a root too would
// walk its graphics twice.
bool underAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (ui_detail::findByName<Canvas>(*p, "Canvas")) return true;
    return false;
}

}  // namespace

/// Parents before children; inactive branches are skipped (they draw nothing, take nothing).
void UISystem::walk(GameObject& o, bool screen, int worldOrder, int& next, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    // Done on the way down, because a child's placement is measured from its parent's rectangle.
    if (UIRect* r = ui_detail::findByName<UIRect>(o, "UIRect")) r->applyLayout();
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g) continue;
        if (screen) {
            // The counter runs on across screen canvases: if the first holds three graphics they
            // get 0, 1 and 2, and the next canvas starts at 3. Graphics of a world canvas all
            // share its sortingOrder instead and stay out of the list.
            g->drawOrder_ = next++;
            out.push_back(g);
        } else {
            g->drawOrder_ = worldOrder;
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(o.getChild(i), screen, worldOrder, next, out);
}

void UISystem::refresh() {
    canvases_.clear();
    for (Canvas* canvas : world_.canvases().items())
        if (canvas && !underAnotherCanvas(canvas->gameObject())) canvases_.push_back(canvas);
    // Stable by order; an insertion sort, as stable_sort would allocate every frame for a handful.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    screen_.clear();
    int next = 0;
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        const bool screen = canvas->isScreenCanvas();
        // Must come before the walk, which lays the children out inside this canvas.
        if (screen) canvas->fitToScreen();
        walk(canvas->gameObject(), screen, canvas->sortingOrder, next, screen_);
    }
}

Graphic* UISystem::raycast(Vector2 screen) {
    refresh();
    for (auto it = screen_.rbegin(); it != screen_.rend(); ++it) {
        Graphic* g = *it;
        // The walk tests only whether the object is active, so a graphic whose component is
        // disabled is still listed and has to be passed over here.
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const UIRect* r = g->rectTransform();
        if (r && r->containsScreenPoint(screen)) return g;
    }
    return nullptr;
}

const std::vector<Graphic*>& UISystem::screenGraphics() {
    refresh();
    return screen_;
}

void UISystem::submitScreen(SpriteBatch& batch) {
    refresh();
    for (Graphic* g : screen_) g->submit(batch);
}

// The hit object itself is tried first, then its parents: a label without a handler passes the
// press to the button that holds it.
GameObject* UISystem::handlerFor(Graphic* hit) const {
    for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

template <class Fn>
void UISystem::deliver(GameObject* target, Fn&& fn) {
    if (!target) return;
    // Index loop: a handler may add components to its object.
    for (std::size_t i = 0; i < target->components().size(); ++i) {
        // Fetched anew on each pass, since an added component may move the vector's storage; an
        // enabled handler added during the loop gets this event too.
        Component* c = target->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) fn(*h);
    }
}

GameObject* UISystem::pressedObject(int pointer) const {
    for (const Press& p : pressed_)
        if (p.pointer == pointer) return p.object;
    return nullptr;
}

// The entry is gone before the caller delivers anything, so a handler that asks pressedObject
// during the up event no longer finds this press.
GameObject* UISystem::takePress(int pointer) {
    for (std::size_t i = 0; i < pressed_.size(); ++i) {
        if (pressed_[i].pointer != pointer) continue;
        GameObject* held = pressed_[i].object;
        pressed_.erase(pressed_.begin() + static_cast<std::ptrdiff_t>(i));
        return held;
    }
    return nullptr;
}

void UISystem::route(const PointerEvent& e) {
    switch (e.type) {
        case PointerEvent::Type::Down: {
            // A down without an up in between (a script, a lost release): close the old press.
            if (GameObject* old = takePress(e.pointer)) deliver(old, [&](PointerHandler& h) { h.onPointerUp(e); });
            GameObject* target = handlerFor(raycast(e.position));
            // Recorded before delivery, so the handler already sees itself as pressed. A down on
            // empty space records nothing, and the drags and up that follow are ignored.
            if (target) pressed_.push_back({e.pointer, target});
            deliver(target, [&](PointerHandler& h) { h.onPointerDown(e); });
            break;
        }
        case PointerEvent::Type::Drag:
            deliver(pressedObject(e.pointer), [&](PointerHandler& h) { h.onDrag(e); });
            break;
        case PointerEvent::Type::Up: {
            GameObject* target = takePress(e.pointer);
            if (!target) break;
            deliver(target, [&](PointerHandler& h) { h.onPointerUp(e); });
            // The raycast runs after the up handlers and sees their changes: a target that
            // deactivated itself gets no click, nor does one the pointer has slid off.
            if (handlerFor(raycast(e.position)) == target)
                deliver(target, [&](PointerHandler& h) { h.onPointerClick(e); });
            break;
        }
    }
}

void UISystem::beginUpdate(int /*stepsThisFrame*/) {
    // Copied: a handler may feed the input (a scripted tap) while we route.
    const std::vector<PointerEvent> events = input_.pointerEvents();
    for (const PointerEvent& e : events) route(e);
}

void UISystem::afterFrame() { refresh(); }

}  // namespace engine
