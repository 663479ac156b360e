#pragma once
// A CPU drawing surface for quads: fills textured, tinted quads (two triangles each, affine
// texture mapping, straight alpha blending) into RGBA pixels and writes PNG files. Serves
// offscreen checks of what the UI draws, without a window or a GPU.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class SoftwareCanvas {
public:
    SoftwareCanvas(int width, int height);        // canvas pixels; (0, 0) is the bottom left

    int width() const { return width_; }
    int height() const { return height_; }
    void clear(Color color);
    void draw(const Quad& quad);                   // one quad, blended over what is there
    void draw(const SpriteBatch& batch);           // every quad in order (then submission)
    Color pixel(int x, int y) const;               // y from the bottom
    /// Pixels in the area whose colour differs from `background` by more than `tolerance`.
    int countDifferent(Color background, int x0, int y0, int x1, int y1, float tolerance = 0.1f) const;
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }   // top row first
    /// Writes a PNG; false with a one-line reason in `error` when it cannot.
    bool writePng(const std::string& path, std::string& error) const;

private:
    void blend(int x, int y, float r, float g, float b, float a);
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
