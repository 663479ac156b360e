#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIRect.h"

namespace engine {

UIRect* Graphic::rectTransform() const { return gameObject().getComponent<UIRect>(); }

Color Graphic::drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

void Graphic::submit(SpriteBatch& batch) const {
    if (inWorldCanvas_ || !isActiveAndEnabled()) return;
    const UIRect* rect = rectTransform();
    if (!rect) return;
    draw(batch, rect->mapping(), drawOrder_);
}

}  // namespace engine
