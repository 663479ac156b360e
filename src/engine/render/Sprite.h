#pragma once
// A region of a texture drawn as a quad in the world or on the canvas.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    const Texture* texture = nullptr;   // not owned
    int x = 0, y = 0, w = 0, h = 0;     // pixel rectangle in the texture, top-left origin
    Vector2 pivot{0.5f, 0.5f};          // 0..1 from the bottom left of the rectangle
    float pixelsPerUnit = 16;           // world size = pixels / pixelsPerUnit
    float worldWidth() const { return static_cast<float>(w) / pixelsPerUnit; }
    float worldHeight() const { return static_cast<float>(h) / pixelsPerUnit; }
};

}  // namespace engine
