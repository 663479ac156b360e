/*
 * Rasterises quads on the CPU into a byte buffer. A batch is sorted by order and sequence and
 * drawn quad by quad; a quad becomes two triangles, whose covered pixels take an interpolated
 * texel, multiply it by the tint and go through blend. Drawing coordinates count y from the bottom
 * while rows are stored from the top, so blend and pixel both flip y and must agree.
 */
#include "engine/ui/SoftwareCanvas.h"

#include "engine/io/Png.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>


namespace engine {
namespace {
float toUnit(std::uint8_t v) { return static_cast<float>(v) / 255.0f; }
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// Texel lookup: nearest for pixel art, bilinear otherwise (font pages), clamped to the edge.
void sample(const Texture& t, float u, float v, float out[4]) {
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, t.width - 1);
        y = std::clamp(y, 0, t.height - 1);
        return toUnit(t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4 + c]);
    };
    // Texel centres lie at half steps, hence the 0.5: on a texture 4 wide, u = 0.5 gives fx = 1.5,
    // halfway between texels 1 and 2.
    const float fx = u * static_cast<float>(t.width) - 0.5f, fy = v * static_cast<float>(t.height) - 0.5f;
    if (t.pixelArt) {
        const int x = static_cast<int>(std::floor(fx + 0.5f)), y = static_cast<int>(std::floor(fy + 0.5f));
        for (int c = 0; c < 4; ++c) out[c] = at(x, y, c);
        return;
    }
    // floor, not a plain cast, since fx may be negative at the edge: -0.25 gives x0 = -1 and ax =
    // 0.75, and both neighbours clamp to texel 0.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) * (1 - ax) + at(x0 + 1, y0, c) * ax;
        const float bottom = at(x0, y0 + 1, c) * (1 - ax) + at(x0 + 1, y0 + 1, c) * ax;
        out[c] = top * (1 - ay) + bottom * ay;
    }
}

// Twice the signed area of a, b, p: positive when p lies left of the way from a to b with y up,
// zero on the line.
float edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

// At least 1 by 1, and the buffer is sized from the clamped members, which are declared before it.
SoftwareCanvas::SoftwareCanvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      rgba_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

void SoftwareCanvas::clear(Color c) {
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = toByte(c.r);
        rgba_[i + 1] = toByte(c.g);
        rgba_[i + 2] = toByte(c.b);
        rgba_[i + 3] = toByte(c.a);
    }
}

void SoftwareCanvas::blend(int x, int y, float r, float g, float b, float a) {
    if (a <= 0) return;
    // No bounds check here: callers must pass a pixel inside the canvas. With height 100, y = 0 is
    // stored row 99.
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
    p[0] = toByte(r * a + toUnit(p[0]) * (1 - a));
    p[1] = toByte(g * a + toUnit(p[1]) * (1 - a));
    p[2] = toByte(b * a + toUnit(p[2]) * (1 - a));
    p[3] = toByte(a + toUnit(p[3]) * (1 - a));
}

void SoftwareCanvas::draw(const Quad& q) {
    // Texel data shorter than the stated size would be read past its end, so such a quad is filled
    // with its plain colour.
    const bool textured = q.texture && q.texture->width > 0 && q.texture->height > 0 &&
                          q.texture->rgba.size() >= static_cast<std::size_t>(q.texture->width) * q.texture->height * 4;
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : kTriangles) {
        const Vector2 a = q.corners[tri[0]], b = q.corners[tri[1]], c = q.corners[tri[2]];
        const float area = edge(a, b, c);
        if (std::abs(area) < 1e-8f) continue;
        const int xMin = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int xMax = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int yMin = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int yMax = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = yMin; y <= yMax; ++y)
            for (int x = xMin; x <= xMax; ++x) {
                // Pixel centres; a shared edge belongs to one triangle only (top-left rule by sign).
                const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // Dividing by the signed area makes the weights positive inside for either
                // winding; they sum to 1 and also interpolate the uvs.
                float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Here w2 belongs to the edge from corner 0 to corner 2; without the skip,
                // translucent quads would blend twice along it.
                if (&tri == &kTriangles[1] && w2 == 0) continue;   // the diagonal went to the first
                float texel[4] = {1, 1, 1, 1};
                if (textured) {
                    const Vector2 ua = q.uv[tri[0]], ub = q.uv[tri[1]], uc = q.uv[tri[2]];
                    sample(*q.texture, ua.x * w0 + ub.x * w1 + uc.x * w2, ua.y * w0 + ub.y * w1 + uc.y * w2, texel);
                }
                blend(x, y, texel[0] * q.color.r, texel[1] * q.color.g, texel[2] * q.color.b, texel[3] * q.color.a);
            }
    }
}

void SoftwareCanvas::draw(const SpriteBatch& batch) {
    // Pointers are sorted, so the batch itself keeps its submission order.
    std::vector<const Quad*> order;
    order.reserve(batch.quads().size());
    for (const Quad& q : batch.quads()) order.push_back(&q);
    std::stable_sort(order.begin(), order.end(), [](const Quad* a, const Quad* b) {
        return a->order != b->order ? a->order < b->order : a->sequence < b->sequence;
    });
    for (const Quad* q : order) draw(*q);
}

Color SoftwareCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
    return {toUnit(p[0]), toUnit(p[1]), toUnit(p[2]), toUnit(p[3])};
}

int SoftwareCanvas::countDifferent(Color bg, int x0, int y0, int x1, int y1, float tolerance) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
            const Color c = pixel(x, y);
            // The largest single channel difference counts; alpha is not compared.
            const float d = std::max({std::abs(c.r - bg.r), std::abs(c.g - bg.g), std::abs(c.b - bg.b)});
            n += d > tolerance;
        }
    return n;
}

bool SoftwareCanvas::writePng(const std::string& path, std::string& error) const {
    if (Png::write(path, width_, height_, rgba_, error)) return true;
    error = "cannot write " + path + ": " + error;
    return false;
}

}  // namespace engine
