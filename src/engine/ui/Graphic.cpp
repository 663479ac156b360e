/*
 * Resolves where a graphic lands on the screen and passes that mapping, with its draw order, to
 * the subclass's draw.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILookup.h"
#include "engine/ui/UIRect.h"

namespace engine {

UIRect* Graphic::rectTransform() const { return ui_detail::findByName<UIRect>(gameObject(), "UIRect"); }

Color Graphic::drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

bool Graphic::isScreenSpace() const {
    const Canvas* canvas = Canvas::rootOf(gameObject());
    return !canvas || canvas->isScreenCanvas();
}

void Graphic::submit(SpriteBatch& batch) const {
    if (!isActiveAndEnabled()) return;
    const Canvas* canvas = Canvas::rootOf(gameObject());
    // Without a canvas above, the graphic still draws, with its rectangle's own mapping.
    if (canvas && (!canvas->isScreenCanvas() || !canvas->isActiveAndEnabled())) return;
    const UIRect* rect = rectTransform();
    if (!rect) return;
    RectMapping m = rect->mapping();
    if (const Camera* cam = canvas ? canvas->eventCamera() : nullptr) {
        // A camera canvas lives in world units: bring the mapping to the camera's screen pixels.
        const float ppu = static_cast<float>(cam->pixelHeight) / (2 * cam->orthographicSize);
        // The origin is a point and goes through the camera; the axes are directions and only
        // scale. With pixelHeight 1080 and orthographicSize 5, ppu is 1080 / 10 = 108 pixels per
        // unit.
        m.origin = cam->worldToScreenPoint({m.origin.x, m.origin.y, 0}).xy();
        m.xAxis = m.xAxis * ppu;
        m.yAxis = m.yAxis * ppu;
    }
    draw(batch, m, drawOrder_);
}

}  // namespace engine
