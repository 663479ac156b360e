#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {
void drawTree(const GameObject& o, SpriteBatch& batch, int order) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        if (const UIRect* r = g->rectTransform()) g->draw(batch, r->mapping(), order);
    }
    for (const GameObject* child : o.children()) drawTree(*child, batch, order);
}
}  // namespace

void Canvas::fitToScreen() {
    UIRect* r = gameObject().getComponent<UIRect>();
    if (!r) r = &gameObject().addComponent<UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {kWidth, kHeight};
    Transform& t = gameObject().transform();
    t.setPosition({kWidth * 0.5f, kHeight * 0.5f, 0});
    t.setRotation(Quaternion::identity());
    t.setLocalScale({1, 1, 1});
}

void Canvas::submit(SpriteBatch& batch) const {
    if (renderMode != CanvasMode::WorldSpace || !isActiveAndEnabled()) return;
    // Stable sorting keeps the submission order among equal orders: parents before children.
    drawTree(gameObject(), batch, sortingOrder);
}

}  // namespace engine
