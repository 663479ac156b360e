#pragma once
// Lays a UTF-8 string out in a rectangle: lines broken at "\n" and, when wrapping, at spaces and
// between Chinese or Japanese characters, never before a closing mark such as "。" (a word longer
// than the line is cut), or cut to the width with an ellipsis; each line aligned, the block placed
// by the nine anchors. Glyphs come from the face or its fallbacks and are rasterised on demand.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRect.h"

namespace engine {

class FontFace;

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

/// One glyph quad in the rectangle's local pixels (y up) with its page region.
struct PlacedGlyph {
    const Texture* page = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // left, bottom, right, top
    Vector2 uvTopLeft, uvBottomRight;
};

struct TextLayoutParams {
    float fontSize = 32;        // em size, pixels
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;           // break lines that are wider than the rectangle
    float lineSpacing = 1;      // multiple of the face's line height
    bool ellipsis = false;      // a line wider than the rectangle is cut, "…" at its end
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lines = 0;
    float width = 0, height = 0;   // of the block, pixels
};

/// Decodes UTF-8; a malformed byte becomes U+FFFD and decoding goes on.
std::u32string decodeUtf8(std::string_view utf8);
TextLayoutResult layoutText(FontFace& face, std::string_view utf8, const UIRect::Rect& area,
                            const TextLayoutParams& params);

}  // namespace engine
