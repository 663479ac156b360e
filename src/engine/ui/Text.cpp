/*
 * Turns a text into quads: draw takes the placed glyphs from layout, which computes them again
 * only when an input differs from the saved key, and adds one quad per glyph.
 */
#include "engine/ui/Text.h"

#include "engine/ui/FontFace.h"

namespace engine {

const TextLayoutResult& Text::layout() const {
    FontFace* face = font ? font->face() : nullptr;
    const UIRect* rt = rectTransform();
    const UIRect::Rect area = rt ? rt->rect() : UIRect::Rect{};
    // Compared field by field: a frame with nothing changed copies no string.
    if (cached_ && key_.face == face && key_.fontSize == fontSize && key_.lineSpacing == lineSpacing &&
        key_.alignment == alignment && key_.wrap == wrap && key_.ellipsis == ellipsis && key_.area == area &&
        key_.text == text)
        return layout_;
    layout_ = face ? layoutText(*face, text, area, {fontSize, alignment, wrap, lineSpacing, ellipsis}) : TextLayoutResult{};
    // Positional, so the values must follow the order of Key's fields; a new layout input belongs
    // here and in the comparison above.
    key_ = {text, face, fontSize, lineSpacing, alignment, wrap, ellipsis, area};
    cached_ = true;
    return layout_;
}

void Text::draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const {
    const TextLayoutResult& l = layout();
    Quad q;
    // Colour is applied here and is not part of the key, so a tint change needs no new layout.
    q.color = drawColor();
    q.order = order;
    for (const PlacedGlyph& g : l.glyphs) {
        q.texture = g.page;
        q.corners[0] = toCanvas.apply({g.x0, g.y0});
        q.corners[1] = toCanvas.apply({g.x1, g.y0});
        q.corners[2] = toCanvas.apply({g.x1, g.y1});
        q.corners[3] = toCanvas.apply({g.x0, g.y1});
        // Corners run from the bottom left, counter-clockwise in local pixels, but v grows
        // downwards in the page, so the bottom corners take uvBottomRight.y.
        q.uv[0] = {g.uvTopLeft.x, g.uvBottomRight.y};
        q.uv[1] = g.uvBottomRight;
        q.uv[2] = {g.uvBottomRight.x, g.uvTopLeft.y};
        q.uv[3] = g.uvTopLeft;
        batch.add(q);
    }
}

}  // namespace engine
