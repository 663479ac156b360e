/*
 * Keeps canvases registered with their World, fits screen canvases to the screen or camera, and
 * draws world-space trees. fitToScreen() acts only on the two screen modes and submit() only on
 * WorldSpace, so a canvas uses one or the other. eventCamera() decides whether a screen canvas is
 * placed in pixels or in front of a camera.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILookup.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {
void drawTree(const GameObject& o, SpriteBatch& batch, int order) {
    // An inactive object hides its whole subtree, while a disabled graphic below skips only itself
    // and the children are still visited.
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        if (const UIRect* r = g->rectTransform()) g->draw(batch, r->mapping(), order);
    }
    for (const GameObject* child : o.children()) drawTree(*child, batch, order);
}
}  // namespace

void Canvas::onAttach() {
    Renderable::onAttach();
    world().canvases().add(this);
}

Canvas::~Canvas() {
    if (attached()) world().canvases().remove(this);
}

// Keeps climbing after a match, so the last canvas found, the outermost, wins.
Canvas* Canvas::rootOf(const GameObject& o) {
    Canvas* found = nullptr;
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* c = ui_detail::findByName<Canvas>(*p, "Canvas")) found = c;
    return found;
}

const Camera* Canvas::eventCamera() const {
    if (renderMode != CanvasMode::ScreenSpaceCamera) return nullptr;
    return worldCamera ? worldCamera : world().mainCamera();
}

void Canvas::fitToScreen() {
    if (!isScreenCanvas()) return;
    UIRect* r = ui_detail::findByName<UIRect>(gameObject(), "UIRect");
    if (!r) r = &gameObject().addComponent<UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {kWidth, kHeight};
    Transform& t = gameObject().transform();
    t.setRotation(Quaternion::identity());
    const Camera* cam = eventCamera();
    if (!cam) {
        t.setPosition({kWidth * 0.5f, kHeight * 0.5f, 0});
        t.setLocalScale({1, 1, 1});
        return;
    }
    // One canvas pixel covers as much of the world as one screen pixel of the camera.
    const Vector3 c = cam->transform().position();
    // The camera shows 2 * orthographicSize units over pixelHeight pixels: size 5 at 1000 pixels
    // gives 0.01 units per pixel.
    const float unitsPerPixel = 2 * cam->orthographicSize / static_cast<float>(cam->pixelHeight);
    t.setPosition({c.x, c.y, c.z + planeDistance});
    t.setLocalScale({unitsPerPixel, unitsPerPixel, unitsPerPixel});
}

void Canvas::submit(SpriteBatch& batch) const {
    if (renderMode != CanvasMode::WorldSpace || !isActiveAndEnabled()) return;
    // Stable sorting keeps the submission order among equal orders: parents before children.
    drawTree(gameObject(), batch, sortingOrder);
}

}  // namespace engine
