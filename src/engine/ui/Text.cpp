#include "engine/ui/Text.h"

#include "engine/ui/FontFace.h"

namespace engine {

const TextLayoutResult& Text::layout() const {
    FontFace* face = font ? font->face() : nullptr;
    const UIRect* rt = rectTransform();
    Key key{text, face, fontSize, lineSpacing, alignment, wrap, rt ? rt->rect() : UIRect::Rect{}};
    if (cached_ && key == key_) return layout_;
    layout_ = face ? layoutText(*face, text, key.area, {fontSize, alignment, wrap, lineSpacing}) : TextLayoutResult{};
    key_ = std::move(key);
    cached_ = true;
    return layout_;
}

void Text::draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const {
    const TextLayoutResult& l = layout();
    Quad q;
    q.color = drawColor();
    q.order = order;
    for (const PlacedGlyph& g : l.glyphs) {
        q.texture = g.page;
        q.corners[0] = toCanvas.apply({g.x0, g.y0});
        q.corners[1] = toCanvas.apply({g.x1, g.y0});
        q.corners[2] = toCanvas.apply({g.x1, g.y1});
        q.corners[3] = toCanvas.apply({g.x0, g.y1});
        q.uv[0] = {g.uvTopLeft.x, g.uvBottomRight.y};
        q.uv[1] = g.uvBottomRight;
        q.uv[2] = {g.uvBottomRight.x, g.uvTopLeft.y};
        q.uv[3] = g.uvTopLeft;
        batch.add(q);
    }
}

}  // namespace engine
