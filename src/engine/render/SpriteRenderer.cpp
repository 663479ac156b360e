#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::submit(SpriteBatch& batch) const {
    if (!sprite) return;
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Vector3 s = t.lossyScale();
    batch.drawSprite(*sprite, p.xy(), t.eulerAngles().z, {s.x, s.y}, color, flipX, sortingOrder);
}

}  // namespace engine
