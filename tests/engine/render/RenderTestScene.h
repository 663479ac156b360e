#pragma once
// Small helpers shared by the drawing tests: solid textures and a screen-space rectangle.
#include <cstdint>
#include <string>

#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"

namespace rendertest {

inline engine::Texture solidTexture(std::string name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                    std::uint8_t a = 255) {
    engine::Texture t;
    t.name = std::move(name);
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
        t.rgba[i] = r;
        t.rgba[i + 1] = g;
        t.rgba[i + 2] = b;
        t.rgba[i + 3] = a;
    }
    t.version = 1;
    return t;
}

/// A UI rectangle in canvas pixels (bottom-left origin), untextured.
class ScreenRect : public engine::Renderable {
public:
    const char* typeName() const override { return "ScreenRect"; }
    float x = 0, y = 0, w = 0, h = 0;
    engine::Color color = engine::Color::white();
    int order = 0;
    bool isScreenSpace() const override { return true; }
    void submit(engine::SpriteBatch& batch) const override {
        const engine::Vector2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        batch.drawRect(c, color, order);
    }
};

}  // namespace rendertest
