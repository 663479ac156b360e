#pragma once
// Something the UI draws: the shared part of images and texts. A graphic needs a UIRect on its
// object and a Canvas above it; the UISystem gives it its draw order from the canvas tree each
// frame (children over parents, later siblings over earlier ones).
#include "engine/core/Math.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Graphic : public Renderable {
public:
    Color color = Color::white();      // the authored colour; game code reads and writes it
    Color tint = Color::white();       // multiplied in on top of `color`; a button's pressed look
    bool raycastTarget = true;         // receives pointer events and hides what lies under it

    UIRect* rectTransform() const;     // the UIRect on the same object, or null
    Color drawColor() const;           // color × tint
    int drawOrder() const { return drawOrder_; }
    bool isScreenSpace() const override;   // false in a world-space canvas
    /// Draws itself with its draw order, in canvas pixels. In a world-space canvas the canvas draws it instead.
    void submit(SpriteBatch& batch) const override;
    /// Draws its quads with the given order through the given mapping from its local pixels.
    virtual void draw(SpriteBatch& batch, const RectMapping& toCanvas, int order) const = 0;

private:
    friend class UISystem;
    int drawOrder_ = 0;
};

}  // namespace engine
