#pragma once
// A UI image: a sprite (or a plain colour when there is none) stretched over its rectangle.
// A filled image shows only the left part of itself, `fillAmount` of its width: the quad and the
// sprite's u range shrink together, so the picture is cut, not squeezed (bars and gauges).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    const char* typeName() const override { return "Image"; }

    const Sprite* sprite = nullptr;                 // not owned; null: a plain coloured rectangle
    ImageType type = ImageType::Simple;             // Filled: horizontal, from the left

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);               // clamped to 0..1 (NaN counts as 0)

    void draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const override;

private:
    float fillAmount_ = 1;
};

}  // namespace engine
