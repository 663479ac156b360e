/*
 * Draws a rectangle's picture as one quad or as up to nine, cut at the fill line. Image::draw
 * computes that line once; the sliced path lays out its pieces over the full rectangle with
 * slicePieces and then trims them, while the other path hands shortened corners to the batch.
 * Corners run counter-clockwise from the bottom left in local space and pass through toCanvas
 * last.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

int slicePieces(const UIRect::Rect& area, int spriteW, int spriteH, const SliceBorder& border, float pixelSize,
                SlicePiece out[9]) {
    if (spriteW <= 0 || spriteH <= 0 || area.width <= 0 || area.height <= 0) return 0;
    const float w = static_cast<float>(spriteW), h = static_cast<float>(spriteH);
    // Borders past the sprite's middle would overlap: each is held to what the sprite has.
    const float bl = std::clamp(static_cast<float>(border.left), 0.0f, w);
    // The left border is served first and the right gets what remains: a 10 pixel sprite with
    // borders 8 and 6 keeps 8 and 2. The upper limit w - bl cannot drop below 0, which std::clamp
    // needs.
    const float br = std::clamp(static_cast<float>(border.right), 0.0f, w - bl);
    const float bb = std::clamp(static_cast<float>(border.bottom), 0.0f, h);
    const float bt = std::clamp(static_cast<float>(border.top), 0.0f, h - bb);
    const float scale = pixelSize > 0 ? pixelSize : 1.0f;
    float left = bl * scale, right = br * scale, bottom = bb * scale, top = bt * scale;
    // Too small for both corners: they shrink together rather than cross.
    if (left + right > area.width) {
        // Borders of 20 and 20 in a 30 wide area give k = 0.75 and 15 each, leaving no middle
        // column. The texture splits below do not change, so corner art is squeezed, not cropped.
        const float k = area.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > area.height) {
        const float k = area.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {area.xMin(), area.xMin() + left, area.xMax() - right, area.xMax()};
    const float ys[4] = {area.yMin(), area.yMin() + bottom, area.yMax() - top, area.yMax()};
    const float us[4] = {0, bl / w, (w - br) / w, 1};
    const float vs[4] = {0, bb / h, (h - bt) / h, 1};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float pw = xs[col + 1] - xs[col], ph = ys[row + 1] - ys[row];
            if (pw <= 0 || ph <= 0) continue;
            out[n++] = {{xs[col], ys[row], pw, ph}, us[col], vs[row], us[col + 1], vs[row + 1]};
        }
    return n;
}

// NaN is tested first because std::clamp would hand it back unchanged.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const {
    const UIRect* rt = rectTransform();
    if (!rt) return;
    const UIRect::Rect r = rt->rect();
    const float fill = filled() ? fillAmount_ : 1.0f;
    if (fill <= 0 || r.width == 0 || r.height == 0) return;
    const float right = r.xMin() + r.width * fill;
    const bool sliced = type == ImageType::Sliced || type == ImageType::SlicedFilled;
    if (sliced && sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        // Laid out over the full width and trimmed afterwards, so corners keep their size while
        // the fill moves.
        SlicePiece pieces[9];
        const int n = slicePieces(r, sprite->w, sprite->h, border, pixelSize, pieces);
        const float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
        for (int i = 0; i < n; ++i) {
            SlicePiece p = pieces[i];
            if (p.area.xMin() >= right) continue;
            if (p.area.xMax() > right) {   // cut at the fill line, the picture with it
                // A piece from 20 to 80 with the line at 50 has keep = 0.5, so a u range of 0.2 to
                // 0.8 ends at 0.5.
                const float keep = (right - p.area.xMin()) / p.area.width;
                p.u1 = p.u0 + (p.u1 - p.u0) * keep;
                p.area.width = right - p.area.xMin();
            }
            Quad q;
            q.texture = sprite->texture;
            q.corners[0] = toCanvas.apply({p.area.xMin(), p.area.yMin()});
            q.corners[1] = toCanvas.apply({p.area.xMax(), p.area.yMin()});
            q.corners[2] = toCanvas.apply({p.area.xMax(), p.area.yMax()});
            q.corners[3] = toCanvas.apply({p.area.xMin(), p.area.yMax()});
            // Texture rows run down from the sprite's top; v here runs up from its bottom.
            const float u0 = (static_cast<float>(sprite->x) + p.u0 * static_cast<float>(sprite->w)) / tw;
            const float u1 = (static_cast<float>(sprite->x) + p.u1 * static_cast<float>(sprite->w)) / tw;
            // With y = 16 and h = 32, v0 = 0 lands on row 48, the sprite's lower edge, and v1 = 1
            // on row 16, its upper edge, before dividing by the texture height.
            const float vBottom = (static_cast<float>(sprite->y + sprite->h) - p.v0 * static_cast<float>(sprite->h)) / th;
            const float vTop = (static_cast<float>(sprite->y + sprite->h) - p.v1 * static_cast<float>(sprite->h)) / th;
            q.uv[0] = {u0, vBottom};
            q.uv[1] = {u1, vBottom};
            q.uv[2] = {u1, vTop};
            q.uv[3] = {u0, vTop};
            q.color = drawColor();
            q.order = order;
            batch.add(q);
        }
        return;
    }
    const Vector2 corners[4] = {toCanvas.apply({r.xMin(), r.yMin()}), toCanvas.apply({right, r.yMin()}),
                                toCanvas.apply({right, r.yMax()}), toCanvas.apply({r.xMin(), r.yMax()})};
    if (sprite && sprite->texture)
        batch.drawSpriteCorners(*sprite, corners, drawColor(), false, order, fill);
    else
        batch.drawRect(corners, drawColor(), order);
}

}  // namespace engine
