#pragma once
// A UI image: a sprite (or a plain colour when there is none) stretched over its rectangle.
// A filled image shows only the left part of itself, `fillAmount` of its width: the quad and the
// sprite's u range shrink together, so the picture is cut, not squeezed (bars and gauges).
// A sliced image draws its sprite in nine pieces: the corners keep their pixel size (times
// `pixelSize`), the edges stretch along one axis and the centre along both, so a small pixel-art
// frame can border a large panel without smearing. Sliced and filled together: the nine pieces
// are cut at the fill line.
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled, Sliced, SlicedFilled };

/// The parts of a sprite kept whole at each side, sprite pixels.
struct SliceBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
};

/// One piece of a sliced image: where it lies (local pixels) and which part of the sprite it
/// shows (0..1 of the sprite's width and height, v from the bottom).
struct SlicePiece {
    UIRect::Rect area;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// The up to nine pieces of `sprite` (w by h pixels) over `area`, written to `out`; returns how
/// many. Corners are `border` × `pixelSize` canvas pixels, shrunk together when the area is too
/// small for both sides; empty pieces are left out.
int slicePieces(const UIRect::Rect& area, int spriteW, int spriteH, const SliceBorder& border, float pixelSize,
                SlicePiece out[9]);

class Image : public Graphic {
public:
    const char* typeName() const override { return "Image"; }

    const Sprite* sprite = nullptr;                 // not owned; null: a plain coloured rectangle
    ImageType type = ImageType::Simple;             // Filled: horizontal, from the left
    SliceBorder border;                             // Sliced: the sprite's kept sides
    float pixelSize = 1;                            // Sliced: canvas pixels per sprite pixel at the corners

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);               // clamped to 0..1 (NaN counts as 0)

    void draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const override;

private:
    bool filled() const { return type == ImageType::Filled || type == ImageType::SlicedFilled; }
    float fillAmount_ = 1;
};

}  // namespace engine
