#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::submit(SpriteBatch& batch) const {
    if (!sprite) return;
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Vector3 s = t.lossyScale();
    // Most of a crowd stands upright: skip the quaternion-to-angle trigonometry for them.
    const Quaternion q = t.rotation();
    const float degreesZ = (q.x == 0 && q.y == 0 && q.z == 0) ? 0.0f : q.eulerAngles().z;
    batch.drawSprite(*sprite, p.xy(), degreesZ, {s.x, s.y}, color, flipX, sortingOrder);
}

}  // namespace engine
