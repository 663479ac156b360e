/*
 * Keeps a flat list of the nodes met under the outermost canvases and uses it for layout, draw
 * order and pointer routing. Every query starts with refresh(), which collects and sorts the
 * canvases, then either lays the remembered nodes out again or rebuilds the list with a full walk.
 * The resulting graphic list is painted front to back of the vector and hit-tested in reverse, so
 * what is drawn last is hit first. Pointer events climb from the hit graphic to an object with a
 * handler, and a press is remembered per pointer until its release.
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

// A nested canvas is walked as part of the outer one's tree; listing it as well would walk its
// objects twice.
bool underAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (ui_detail::findByName<Canvas>(*p, "Canvas")) return true;
    return false;
}

/// Objects and components of a tree, whether active or not: room for any walk of it.
void countTree(const GameObject& o, std::size_t& objects, std::size_t& components) {
    ++objects;
    components += o.components().size();
    for (const GameObject* c : o.children()) countTree(*c, objects, components);
}

}  // namespace

/// Parents before children; inactive branches are skipped (they draw nothing, take nothing) and
/// remembered as one node, so that their waking up is seen.
void UISystem::walk(GameObject& o, std::int32_t parent, bool screen, int worldOrder, int& next) {
    const auto me = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back({&o, o.shapeStamp(), o.activeInHierarchy(), parent, nullptr, {}, {}});
    if (!o.activeInHierarchy()) return;
    if (UIRect* r = ui_detail::findByName<UIRect>(o, "UIRect")) {
        nodes_.back().rect = r;
        // Must come before the recursion below, because children read this node's size and
        // laidOut.
        layOut(static_cast<std::size_t>(me));
    }
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g) continue;
        if (screen) {
            // The counter runs on across canvases: with three graphics in the first screen canvas
            // and two in the next, they get 0 to 2 and 3 to 4. Graphics of a world canvas all
            // share its sortingOrder and stay out of screen_, so raycast cannot return them.
            g->drawOrder_ = next++;
            screen_.push_back(g);
        } else {
            g->drawOrder_ = worldOrder;
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(o.getChild(i), me, screen, worldOrder, next);
}

/// A rectangle's place from its parent's, laid out just before it in the same pass.
void UISystem::layOut(std::size_t i) {
    Node& n = nodes_[i];
    if (n.parent < 0) {   // the canvas's own object: whatever stands above it, the long way
        n.rect->applyLayout();
        n.size = n.rect->size();
        n.laidOut = n.rect->rect();
        return;
    }
    const Node& p = nodes_[static_cast<std::size_t>(n.parent)];
    const UIRect::Rect* within = p.rect ? &p.laidOut : nullptr;
    const Vector2 parentSize = p.rect ? p.size : Vector2{};
    n.rect->applyLayoutIn(within);
    n.size = n.rect->sizeIn(parentSize);
    n.laidOut = n.rect->rectIn(parentSize);
}

// Canvases are compared position by position, so a new order counts as a change too. Nodes stand
// parents first: a changed stamp ends the loop before the pointers of the nodes below it are read.
bool UISystem::stillHolds() const {
    if (!everWalked_ || walked_.size() != canvases_.size()) return false;
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        const Walked& w = walked_[i];
        const Canvas* c = canvases_[i];
        if (w.canvas != c || w.sortingOrder != c->sortingOrder || w.on != c->isActiveAndEnabled() ||
            w.screen != c->isScreenCanvas())
            return false;
    }
    for (const Node& n : nodes_)
        if (n.stamp != n.object->shapeStamp() || n.active != n.object->activeInHierarchy()) return false;
    return true;
}

void UISystem::walkAll() {
    ++walks_;
    everWalked_ = true;
    // Room for the trees whole, so that a panel opened later does not grow the lists mid-play.
    std::size_t objects = 0, components = 0;
    for (Canvas* canvas : canvases_) countTree(canvas->gameObject(), objects, components);
    // The counts include inactive objects and non-graphic components, so they are upper bounds,
    // and the clears below keep the capacity.
    nodes_.reserve(objects);
    screen_.reserve(components);
    screen_.clear();
    nodes_.clear();
    walked_.clear();
    int next = 0;
    for (Canvas* canvas : canvases_) {
        const bool on = canvas->isActiveAndEnabled();
        const bool screen = canvas->isScreenCanvas();
        // Both ends start equal, so a canvas that is off keeps an empty range. With four nodes, an
        // off canvas and two nodes, the ranges are 0 to 4, 4 to 4 and 4 to 6, the end excluded.
        walked_.push_back({canvas, canvas->sortingOrder, on, screen, nodes_.size(), nodes_.size()});
        if (!on) continue;
        if (screen) canvas->fitToScreen();
        walk(canvas->gameObject(), -1, screen, canvas->sortingOrder, next);
        walked_.back().last = nodes_.size();
    }
}

// Ascending indices put each parent's fresh size in place before its children use it.
void UISystem::layOutAgain() {
    for (const Walked& w : walked_) {
        if (!w.on) continue;
        if (w.screen) w.canvas->fitToScreen();
        for (std::size_t i = w.first; i < w.last; ++i)
            if (nodes_[i].active && nodes_[i].rect) layOut(i);
    }
}

void UISystem::refresh() {
    canvases_.clear();
    // The strict comparison in the sort below keeps equal orders as they came: A, B, C with orders
    // 5, 0, 0 end as B, C, A.
    for (Canvas* canvas : world_.canvases().items())
        if (canvas && !underAnotherCanvas(canvas->gameObject())) canvases_.push_back(canvas);
    // Stable by order; an insertion sort, as stable_sort would allocate every frame for a handful.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    if (stillHolds())
        layOutAgain();
    else
        walkAll();
}

// Only the topmost match is returned. A graphic that is no raycast target, is disabled or has no
// rectangle lets the point through to those beneath.
Graphic* UISystem::raycast(Vector2 screen) {
    refresh();
    for (auto it = screen_.rbegin(); it != screen_.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const UIRect* r = g->rectTransform();
        if (r && r->containsScreenPoint(screen)) return g;
    }
    return nullptr;
}

GameObject* UISystem::handlerAt(Vector2 screen) { return handlerFor(raycast(screen)); }

// The reference is to the live list, which a later walk clears and refills.
const std::vector<Graphic*>& UISystem::screenGraphics() {
    refresh();
    return screen_;
}

void UISystem::submitScreen(SpriteBatch& batch) {
    refresh();
    for (Graphic* g : screen_) g->submit(batch);
}

// Starts at the graphic's own object, so a press on a label reaches the button above it. A hit
// with no handler up to the root gives null, and graphics underneath are not tried.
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
        Component* c = target->components()[i].get();
        // Checked at each component's turn, so a handler that disables a later one keeps the event
        // from it.
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) fn(*h);
    }
}

GameObject* UISystem::pressedObject(int pointer) const {
    for (const Press& p : pressed_)
        if (p.pointer == pointer) return p.object;
    return nullptr;
}

// The entry is gone before the caller delivers anything, so a handler told of the release no
// longer finds this press.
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
            // Recorded before delivery, so pressedObject already answers inside onPointerDown. A
            // down that finds no handler records nothing, and its drags and up then reach nobody.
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
            // Looked up after onPointerUp has run, on a refreshed layout: an object that hid
            // itself there gets no click. Objects are compared, not graphics, so pressing a
            // button's label and releasing on its icon still clicks.
            if (handlerFor(raycast(e.position)) == target)
                deliver(target, [&](PointerHandler& h) { h.onPointerClick(e); });
            break;
        }
    }
}

void UISystem::beginUpdate(int /*stepsThisFrame*/) {
    // Copied: a handler may feed the input (a scripted tap) while we route.
    const std::vector<PointerEvent> events = input_.pointerEvents();
    // Events a handler adds meanwhile are not in the copy, so this loop does not route them.
    for (const PointerEvent& e : events) route(e);
}

// Takes up changes made since the pointer events were routed.
void UISystem::afterFrame() { refresh(); }

}  // namespace engine
