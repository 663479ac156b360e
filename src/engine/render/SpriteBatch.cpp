/*
 * Turns sprites and rectangles into quads and gathers them from a World's renderables for each
 * frame. collect() empties both batches, then lets the live Renderables submit() into one or the
 * other, and add() stamps every quad with its index. sort() orders by `order` and then by that
 * stamp, so it has to run after the last quad is added and before a back end groups neighbours
 * into runs.
 */
#include "engine/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

void SpriteBatch::add(const Quad& q) {
    quads_.push_back(q);
    // Overwrites any sequence the caller set: the first quad after clear() gets 0, the third gets
    // 2.
    quads_.back().sequence = static_cast<std::uint32_t>(quads_.size() - 1);
}

void SpriteBatch::drawSpriteCorners(const Sprite& s, const Vector2 corners[4], Color color, bool flipX, int order,
                                    float fillU) {
    Quad q;
    q.texture = s.texture;
    for (int i = 0; i < 4; ++i) q.corners[i] = corners[i];
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Without a texture, or with an empty one, the coordinates stay 0..1 and nothing is divided by
    // zero.
    if (s.texture && s.texture->width > 0 && s.texture->height > 0) {
        const float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
        u0 = static_cast<float>(s.x) / tw;
        u1 = static_cast<float>(s.x + s.w) / tw;
        v0 = static_cast<float>(s.y) / th;          // top of the region
        v1 = static_cast<float>(s.y + s.h) / th;    // bottom
    }
    // Trims the region's right side before the flip, so a mirrored sprite keeps the same part of
    // the picture. With u0 0.25, u1 0.75 and fillU 0.5, u1 becomes 0.5. The corners are untouched:
    // a caller that doesn't narrow them too gets that part stretched.
    u1 = u0 + (u1 - u0) * std::clamp(fillU, 0.0f, 1.0f);
    if (flipX) std::swap(u0, u1);
    // Texture rows count down from the top while corners start at the bottom, so the bottom
    // corners take v1.
    q.uv[0] = {u0, v1};
    q.uv[1] = {u1, v1};
    q.uv[2] = {u1, v0};
    q.uv[3] = {u0, v0};
    q.color = color;
    q.order = order;
    add(q);
}

void SpriteBatch::drawSprite(const Sprite& s, Vector2 position, float degreesZ, Vector2 scale, Color color,
                             bool flipX, int order) {
    const float w = s.worldWidth() * scale.x, h = s.worldHeight() * scale.y;
    // Puts the pivot at the local origin, so the rotation below turns about it. A sprite 2 units
    // wide with pivot.x 0.25 spans -0.5 to 1.5.
    const float left = -s.pivot.x * w, bottom = -s.pivot.y * h;
    const Vector2 local[4] = {{left, bottom}, {left + w, bottom}, {left + w, bottom + h}, {left, bottom + h}};
    const float rad = degreesZ * Mathf::Deg2Rad;
    const float c = degreesZ == 0 ? 1.0f : std::cos(rad), sn = degreesZ == 0 ? 0.0f : std::sin(rad);
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {position.x + local[i].x * c - local[i].y * sn, position.y + local[i].x * sn + local[i].y * c};
    drawSpriteCorners(s, corners, color, flipX, order);
}

void SpriteBatch::drawRect(const Vector2 corners[4], Color color, int order) {
    Quad q;
    for (int i = 0; i < 4; ++i) q.corners[i] = corners[i];
    q.color = color;
    q.order = order;
    add(q);
}

void SpriteBatch::sort() {
    auto before = [](const Quad& a, const Quad& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    // Most frames submit in order already (one order for a whole crowd): skip the sort then.
    if (std::is_sorted(quads_.begin(), quads_.end(), before)) return;
    // std::sort isn't stable by itself; the distinct sequence numbers keep equal orders in
    // submission order.
    std::sort(quads_.begin(), quads_.end(), before);
}

void Renderable::onAttach() { slot_ = world().renderables().add(this); }

Renderable::~Renderable() {
    // One that was never attached still holds slot_ 0, which can be another Renderable's place in
    // the list.
    if (attached()) world().renderables().removeAt(slot_);
}

void Renderable::collect(World& world, SpriteBatch& worldBatch, SpriteBatch& screenBatch) {
    worldBatch.clear();
    screenBatch.clear();
    auto& list = world.renderables();
    // Compacting changes positions, so each slot_ is rewritten; the destructor would otherwise
    // remove the wrong entry.
    list.compact([](Renderable& r, std::size_t slot) { r.slot_ = slot; });
    // By index: a Renderable made while submitting joins the list without invalidating the walk.
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        Renderable* r = list.items()[i];
        // Live means attached, active in the hierarchy and enabled.
        if (!r || !r->isActiveAndEnabled()) continue;
        r->submit(r->isScreenSpace() ? screenBatch : worldBatch);
    }
}

}  // namespace engine
