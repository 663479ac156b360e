#pragma once
// Draws one sprite at its object's transform: tint, horizontal flip and order.
#include "engine/render/SpriteBatch.h"

namespace engine {

class SpriteRenderer : public Renderable {
public:
    const char* typeName() const override { return "SpriteRenderer"; }

    const Sprite* sprite = nullptr;   // not owned; none draws nothing
    Color color = Color::white();
    bool flipX = false;
    int sortingOrder = 0;

    void submit(SpriteBatch& batch) const override;
};

}  // namespace engine
