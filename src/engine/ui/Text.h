#pragma once
// A UI text: UTF-8 string, font, size, colour and alignment, drawn inside its UIRect from the
// font's glyph atlas. Lines break at "\n" and, with `wrap`, at the rectangle's width (or, with
// `ellipsis`, are cut to it); lines that do not fit in the height still draw (they overflow).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

/// `color` and `raycastTarget` come from Graphic; a text lets pointers through unless asked.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    const char* typeName() const override { return "Text"; }

    std::string text;                      // UTF-8
    const Font* font = nullptr;            // not owned; none draws nothing
    float fontSize = 32;                   // canvas pixels
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;                      // break lines at the rectangle's width
    float lineSpacing = 1;                 // multiple of the font's line height
    bool ellipsis = false;                 // cut each line to the width, "…" at its end (say wrap = false)

    /// The glyphs as laid out now (cached until the text, font, size or rectangle changes).
    const TextLayoutResult& layout() const;
    void draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const override;

private:
    struct Key {
        std::string text;
        const FontFace* face = nullptr;
        float fontSize = 0, lineSpacing = 0;
        TextAlign alignment = TextAlign::MiddleCenter;
        bool wrap = true;
        bool ellipsis = false;
        UIRect::Rect area;
    };
    mutable Key key_;
    mutable bool cached_ = false;
    mutable TextLayoutResult layout_;
};

}  // namespace engine
