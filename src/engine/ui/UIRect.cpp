/*
 * Works out a UI rectangle's size and place from its parent's, and maps points between the screen,
 * the rectangle and the canvas. Sizes are computed afresh up the parent chain on each call. The
 * place exists twice, as anchored_ and as the transform's local position: sync takes in a
 * transform moved from outside, applyLayout writes the anchored place back, and written_ holds the
 * position on which both last agreed. The mapping calls lay out the whole chain first, so even
 * const queries can move transforms.
 */
#include "engine/ui/UIRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILookup.h"

namespace engine {
namespace {
Quaternion conjugate(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
float safeDivide(float v, float s) { return s != 0 ? v / s : 0.0f; }
}  // namespace

// Looks at the direct parent object alone: if that has no UIRect, this one counts as a root,
// whatever lies higher up.
UIRect* UIRect::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? ui_detail::findByName<UIRect>(*p, "UIRect") : nullptr;
}

template <class Fn>
void UIRect::withParentRect(Fn&& fn) const {
    // The parent's rectangle is worked out once and lent to fn, which must not keep the pointer
    // after it returns. Null means there is no parent rectangle.
    const UIRect* p = parentRect();
    if (!p) {
        fn(nullptr);
        return;
    }
    const Rect pr = p->rect();
    fn(&pr);
}

Vector2 UIRect::parentSize() const {
    const UIRect* p = parentRect();
    return p ? p->size() : Vector2{};
}

Vector2 UIRect::sizeIn(Vector2 ps) const {
    // The span between the anchors plus sizeDelta: a parent 800 wide, anchors 0.25 and 0.75 and a
    // delta of -20 give 380. With equal anchors sizeDelta is the size itself.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Vector2 UIRect::size() const { return sizeIn(parentSize()); }

// Solves sizeIn for sizeDelta and leaves the transform where it is until the next layout.
void UIRect::setSize(Vector2 s) {
    const Vector2 ps = parentSize();
    sizeDelta = {s.x - ps.x * (anchorMax.x - anchorMin.x), s.y - ps.y * (anchorMax.y - anchorMin.y)};
}

UIRect::Rect UIRect::rectIn(Vector2 parentSize) const {
    const Vector2 s = sizeIn(parentSize);
    // The origin is the pivot, so a width of 200 with pivot 0.5 starts at x = -100.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

UIRect::Rect UIRect::rect() const { return rectIn(parentSize()); }

// The point in the parent's local pixels from which anchored_ is measured. In a parent running
// from -400 to 400, both x anchors at 1 give 400.
Vector2 UIRect::anchorReferenceIn(const Rect* pr) const {
    if (!pr) return {};
    const float u = Mathf::lerpUnclamped(anchorMin.x, anchorMax.x, pivot.x);
    const float v = Mathf::lerpUnclamped(anchorMin.y, anchorMax.y, pivot.y);
    return {pr->x + pr->width * u, pr->y + pr->height * v};
}

Vector2 UIRect::anchorReference() const {
    const UIRect* p = parentRect();
    if (!p) return {};
    const Rect pr = p->rect();
    return anchorReferenceIn(&pr);
}

void UIRect::syncIn(const Rect* parent) const {
    const Vector2 local = transform().localPosition().xy();
    // An exact comparison is meant: any difference from the position last noted counts as a move
    // from outside, and that move wins over anchored_.
    if (synced_ && local == written_) return;
    anchored_ = local - anchorReferenceIn(parent);
    written_ = local;
    synced_ = true;
}

void UIRect::sync() const {
    // Repeats syncIn's test to spare the walk up the parents when nothing has moved.
    if (synced_ && transform().localPosition().xy() == written_) return;
    withParentRect([this](const Rect* parent) { syncIn(parent); });
}

void UIRect::applyLayoutIn(const Rect* parent) {
    // Must come before the write, or a move made from outside would be overwritten with the old
    // place.
    syncIn(parent);
    const Vector2 local = anchored_ + anchorReferenceIn(parent);
    const Vector3 old = transform().localPosition();
    transform().setLocalPosition({local.x, local.y, old.z});
    written_ = local;
}

void UIRect::applyLayout() {
    withParentRect([this](const Rect* parent) { applyLayoutIn(parent); });
}

void UIRect::layoutChain() {
    // Top down: a rectangle's place depends on its parent's size and place.
    if (UIRect* p = parentRect()) p->layoutChain();
    applyLayout();
}

Vector2 UIRect::anchoredPosition() const {
    sync();
    return anchored_;
}

void UIRect::setAnchoredPosition(Vector2 p) {
    // Takes in any outside move first; otherwise the sync inside applyLayout would find it and
    // replace p.
    sync();
    anchored_ = p;
    applyLayout();
}

Vector2 UIRect::localToCanvas(Vector2 local) const {
    const_cast<UIRect*>(this)->layoutChain();
    return transform().transformPoint({local.x, local.y, 0}).xy();
}

RectMapping UIRect::mapping() const {
    const_cast<UIRect*>(this)->layoutChain();
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    const Vector3 s = t.lossyScale();
    // Orthographic view down z: dropping z keeps the mapping linear, and a turn about y narrows
    // the x axis by the cosine of the angle.
    return {t.position().xy(), r.rotate({s.x, 0, 0}).xy(), r.rotate({0, s.y, 0}).xy()};
}

void UIRect::worldCorners(Vector2 out[4]) const {
    const Rect r = rect();
    const RectMapping m = mapping();
    out[0] = m.apply({r.xMin(), r.yMin()});
    out[1] = m.apply({r.xMax(), r.yMin()});
    out[2] = m.apply({r.xMax(), r.yMax()});
    out[3] = m.apply({r.xMin(), r.yMax()});
}

bool UIRect::screenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    const Canvas* canvas = Canvas::rootOf(gameObject());
    return screenPointToLocalPoint(screen, canvas ? canvas->eventCamera() : nullptr, local);
}

bool UIRect::screenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const {
    local = {};
    if (camera) screen = camera->screenToWorldPoint({screen.x, screen.y, 0}).xy();
    // Called for its layout alone; the position, rotation and scale read below depend on it.
    localToCanvas({});   // lays the chain out
    const Transform& t = transform();
    const Quaternion inv = conjugate(t.rotation());
    const Vector3 origin = t.position();
    // The pointer looks down z: the ray (screen.x, screen.y, z) meets the plane local z = 0.
    const Vector3 a = inv.rotate(Vector3{screen.x, screen.y, 0} - origin);
    const Vector3 d = inv.rotate({0, 0, 1});
    // A rectangle seen edge-on has no single hit point, so the call fails and local stays zero.
    if (std::abs(d.z) < 1e-5f) return false;
    const Vector3 hit = a + d * (-a.z / d.z);
    const Vector3 s = t.lossyScale();
    if (s.x == 0 || s.y == 0) return false;
    local = {safeDivide(hit.x, s.x), safeDivide(hit.y, s.y)};
    return true;
}

bool UIRect::containsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return screenPointToLocalPoint(screen, local) && rect().contains(local);
}

bool screenPointToLocalPointInRectangle(const UIRect& rect, Vector2 screen, Vector2& local) {
    return rect.screenPointToLocalPoint(screen, local);
}

bool rectangleContainsScreenPoint(const UIRect& rect, Vector2 screen) { return rect.containsScreenPoint(screen); }

}  // namespace engine
