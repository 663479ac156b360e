#pragma once
// Draws sprite batches on any SDL_Renderer (a window's, or a software one on a surface):
// textures upload lazily, quads become triangles, and each run of one texture is one
// SDL_RenderGeometry call. Only SDL's portable 2D renderer is used, so the web build works too.
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/core/CanvasSize.h"
#include "engine/render/Camera.h"
#include "engine/render/ScaledFrames.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

/// From batch coordinates to SDL's canvas pixels (top-left origin): x' = x*scale + originX,
/// y' = originY - y*scale.
struct CanvasView {
    float scale = 1;
    float originX = 0;
    float originY = static_cast<float>(kCanvasHeight);
    SDL_FPoint map(Vector2 p) const { return {p.x * scale + originX, originY - p.y * scale}; }

    static CanvasView screen();                      // UI: canvas pixels, bottom-left origin
    static CanvasView world(const Camera& camera);   // the camera's own world-to-screen mapping
};

/// One SDL_RenderGeometry call: a texture and its slice of vertices and indices.
struct DrawRun {
    const Texture* texture = nullptr;   // null: plain colour (drawn with a white texture)
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;   // indices count from the run's first vertex
};

/// Triangles of a sorted batch, grouped into runs of one texture. Kept between frames so a
/// warm frame allocates nothing.
struct BatchGeometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<DrawRun> runs;
    /// What the target shows, in SDL's canvas pixels: quads wholly outside it are left out, so
    /// a crowd mostly off screen costs the renderer nothing for the part nobody sees.
    SDL_FRect visible{0, 0, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight)};
    /// `skip` says which textures cannot be drawn (bad pixel data); their quads are left out.
    template <class Skip>
    void build(const SpriteBatch& sortedBatch, const CanvasView& view, Skip&& skip);
    void build(const SpriteBatch& sortedBatch, const CanvasView& view) {
        build(sortedBatch, view, [](const Texture*) { return false; });
    }
};

/// SDL textures for engine textures, per SDL_Renderer. Keyed by address: engine textures live
/// as long as the game (atlases, glyph pages); call forget() before freeing one early.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Texture* get(const Texture* texture);        // uploads when new or its version changed; null if it cannot
    bool drawable(const Texture* texture) const;     // pixel data matches its size
    void forget(const Texture* texture);
    std::size_t uploads() const { return uploads_; } // uploads so far (tests, stats)

private:
    struct Entry {
        SDL_Texture* sdl = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        bool failed = false;   // this version cannot be drawn
    };
    SDL_Renderer* renderer_;
    std::unordered_map<const Texture*, Entry> entries_;
    SDL_Texture* white_ = nullptr;
    std::size_t uploads_ = 0;
};

/// Draws frames onto one SDL_Renderer.
///
/// Given the surface that a software renderer draws on, upright pixel art drawn at full alpha
/// skips the renderer: it is blitted straight onto the surface from ScaledFrames (scaled to its
/// size on the target once, mirrored and tinted there, the rest of the frame only copies). The
/// pixels are the renderer's own for the same quads; everything else (turned quads, vertex alpha
/// below one, smooth textures, plain colours) still goes through the renderer, flushed before
/// each blit so the batch's order holds.
class SdlCanvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer, SDL_Surface* target = nullptr);

    /// Clears to the camera's background (black without a camera), sorts both batches, draws
    /// the world through `camera` (skipped when null), then the UI on top. Does not present.
    void drawFrame(const Camera* camera, SpriteBatch& worldBatch, SpriteBatch& screenBatch);
    void drawBatch(const SpriteBatch& sortedBatch, const CanvasView& view);

    /// Scales `sprite` now for the blitter, facing right, untinted, at `pixelsPerUnit` target
    /// pixels a world unit (the world camera's scale) and `scale`. No-op without a target.
    void prepare(const Sprite& sprite, float pixelsPerUnit, Vector2 scale = {1, 1});

    /// Target pixels per canvas pixel for drawFrame (a frame surface smaller than the canvas).
    void setPixelScale(float scale) { pixelScale_ = scale; }
    float pixelScale() const { return pixelScale_; }

    int drawCallsLastFrame() const { return drawCalls_ + blits_; }   // renderer calls and blits
    int blitsLastFrame() const { return blits_; }        // quads blitted straight from ScaledFrames
    TextureCache& textures() { return cache_; }
    ScaledFrames* frames() { return frames_.get(); }    // null without a target surface
    SDL_Renderer* sdl() const { return renderer_; }

private:
    void drawRun(const DrawRun& run, int firstQuad, int quadCount);   // through the renderer
    /// The scaled frame for one quad of a run and where it lands; null when the renderer draws it.
    const ScaledFrames::Frame* frameFor(const DrawRun& run, int quad, SDL_Point& at);
    void flushRenderer();
    CanvasView scaled(CanvasView view) const;   // by the pixel scale

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    TextureCache cache_;
    std::unique_ptr<ScaledFrames> frames_;
    BatchGeometry geometry_;
    int drawCalls_ = 0;
    int blits_ = 0;
    float pixelScale_ = 1;
    bool queued_ = false;   // the renderer holds commands not yet on the surface
};

// --- template body ---

/// Nearest whole pixel, inline (std::round is a library call, ten per quad). Far off-canvas
/// values that an int cannot hold pass through unchanged; they are clipped anyway.
inline float snapToPixel(float v) {
    if (!(v > -1e9f && v < 1e9f)) return v;
    return static_cast<float>(static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f));
}

template <class Skip>
void BatchGeometry::build(const SpriteBatch& sortedBatch, const CanvasView& view, Skip&& skip) {
    vertices.clear();
    indices.clear();
    runs.clear();
    auto channel = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    for (const Quad& q : sortedBatch.quads()) {
        if (q.texture && skip(q.texture)) continue;
        // Whole pixels: the first corner rounds, the others keep their rounded distance from
        // it. So a sprite keeps one pixel size wherever it stands (pixel art does not wobble
        // while it moves), and SDL's software renderer can copy an upright one unscaled.
        const SDL_FPoint first = view.map(q.corners[0]);
        const SDL_FPoint anchor{snapToPixel(first.x), snapToPixel(first.y)};
        SDL_FPoint snapped[4];
        float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint p = view.map(q.corners[i]);
            snapped[i] = {anchor.x + snapToPixel(p.x - first.x), anchor.y + snapToPixel(p.y - first.y)};
            left = snapped[i].x < left ? snapped[i].x : left;
            right = snapped[i].x > right ? snapped[i].x : right;
            top = snapped[i].y < top ? snapped[i].y : top;
            bottom = snapped[i].y > bottom ? snapped[i].y : bottom;
        }
        // Its bounding box misses the target, so the quad does (a NaN corner never skips).
        if (right <= visible.x || left >= visible.x + visible.w || bottom <= visible.y || top >= visible.y + visible.h)
            continue;
        const SDL_Color color{channel(q.color.r), channel(q.color.g), channel(q.color.b), channel(q.color.a)};
        if (color.a == 0) continue;   // blending it changes no pixel
        if (runs.empty() || runs.back().texture != q.texture) {
            DrawRun run;
            run.texture = q.texture;
            run.firstVertex = static_cast<int>(vertices.size());
            run.firstIndex = static_cast<int>(indices.size());
            runs.push_back(run);
        }
        DrawRun& run = runs.back();
        const int base = run.vertexCount;
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint uv = q.texture ? SDL_FPoint{q.uv[i].x, q.uv[i].y} : SDL_FPoint{0.5f, 0.5f};
            vertices.push_back(SDL_Vertex{snapped[i], color, uv});
        }
        // Split along the top-left to bottom-right diagonal (corner 3 to corner 1 once y is
        // flipped): SDL's software renderer then recognises an upright quad as one rectangle
        // copy instead of rasterising two triangles, twenty times faster.
        for (int i : {3, 0, 1, 1, 2, 3}) indices.push_back(base + i);
        run.vertexCount += 4;
        run.indexCount += 6;
    }
}

}  // namespace engine
