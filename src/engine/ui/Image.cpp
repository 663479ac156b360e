#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const {
    const UIRect* rt = rectTransform();
    if (!rt) return;
    const UIRect::Rect r = rt->rect();
    const float fill = type == ImageType::Filled ? fillAmount_ : 1.0f;
    if (fill <= 0 || r.width == 0 || r.height == 0) return;
    const float right = r.xMin() + r.width * fill;
    const Vector2 corners[4] = {toCanvas.apply({r.xMin(), r.yMin()}), toCanvas.apply({right, r.yMin()}),
                                toCanvas.apply({right, r.yMax()}), toCanvas.apply({r.xMin(), r.yMax()})};
    if (sprite && sprite->texture)
        batch.drawSpriteCorners(*sprite, corners, drawColor(), false, order, fill);
    else
        batch.drawRect(corners, drawColor(), order);
}

}  // namespace engine
