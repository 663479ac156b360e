/*
 * Draws either a world's live Renderables or a lone screen batch into memory and hands the pixels
 * back as a Picture. Both renderOffscreen overloads pass a drawing callback to drawOffscreen,
 * which owns the surface and renderer for that one call and copies the result out before they go.
 * Screenshot waits for its game time, then sends the world through the same path and on to
 * savePng.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <SDL.h>

#include "engine/io/Png.h"
#include "engine/render/SdlCanvas.h"


namespace engine {
namespace {

struct SurfaceRenderer {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The renderer draws into the surface's memory, so it must go first. Either may be null when
    // creation failed and drawOffscreen threw.
    ~SurfaceRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

/// Makes the surface and its renderer, lets `draw` fill it through an SdlCanvas, reads it back.
template <class Draw>
Picture drawOffscreen(Draw&& draw) {
    SurfaceRenderer sr;
    sr.surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sr.surface) throw std::runtime_error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
    sr.renderer = SDL_CreateSoftwareRenderer(sr.surface);
    if (!sr.renderer) throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());

    {
        SdlCanvas canvas(sr.renderer, sr.surface);   // its textures go before the renderer
        draw(canvas);
        // SDL may still hold queued draw commands; without the flush the copy below could miss
        // them.
        SDL_RenderFlush(sr.renderer);
    }

    Picture image;
    image.width = kCanvasWidth;
    image.height = kCanvasHeight;
    image.rgba.resize(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight * 4);
    if (SDL_MUSTLOCK(sr.surface)) SDL_LockSurface(sr.surface);
    const auto* src = static_cast<const std::uint8_t*>(sr.surface->pixels);
    // Copied row by row because the surface's pitch may be larger than the width times 4, while
    // the picture's rows are packed.
    for (int y = 0; y < kCanvasHeight; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * kCanvasWidth * 4],
                    src + static_cast<std::ptrdiff_t>(y) * sr.surface->pitch, static_cast<std::size_t>(kCanvasWidth) * 4);
    if (SDL_MUSTLOCK(sr.surface)) SDL_UnlockSurface(sr.surface);
    return image;
}

// Out-of-range values are clamped, then rounded to nearest: 0.5 gives 127.5, stored as 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Picture renderOffscreen(World& world) {
    return drawOffscreen([&world](SdlCanvas& canvas) {
        SpriteBatch worldBatch, screenBatch;
        Renderable::collect(world, worldBatch, screenBatch);
        canvas.drawFrame(world.mainCamera(), worldBatch, screenBatch);
    });
}

Picture renderOffscreen(SpriteBatch& screenBatch, Color background) {
    return drawOffscreen([&](SdlCanvas& canvas) {
        SDL_SetRenderDrawColor(canvas.sdl(), toByte(background.r), toByte(background.g), toByte(background.b),
                               toByte(background.a));
        SDL_RenderClear(canvas.sdl());
        // drawBatch expects a sorted batch, so the caller's own batch is reordered here.
        screenBatch.sort();
        canvas.drawBatch(screenBatch, CanvasView::screen());
    });
}

Color Picture::pixel(int x, int yFromBottom) const {
    if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height) return Color::clear();
    // Rows are stored from the top: in a picture 10 high, yFromBottom 0 reads row 9.
    const std::uint8_t* p = at(x, height - 1 - yFromBottom);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

int Picture::countDifferent(Color bg, int x0, int y0, int x1, int y1, float tolerance) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const Color c = pixel(x, y);
            // Alpha is not compared, so a pixel differing only in alpha does not count.
            const float d = std::max({std::abs(c.r - bg.r), std::abs(c.g - bg.g), std::abs(c.b - bg.b)});
            n += d > tolerance;
        }
    return n;
}

void savePng(const Picture& image, const std::string& path) {
    std::string error;
    if (!Png::write(path, image.width, image.height, image.rgba, error))
        throw std::runtime_error("cannot write screenshot " + path + ": " + error);
}

Screenshot::Screenshot(World& world, std::string path, double atSeconds)
    : world_(world), path_(std::move(path)), at_(atSeconds) {}

void Screenshot::render() {
    // The small allowance absorbs rounding in summed frame times: ten steps of 0.1 add up to just
    // under 1.0 and still reach a time of 1.
    if (attempted_ || world_.time().time + 1e-9 < at_) return;
    attempted_ = true;   // one try: a failed write is reported once, not every frame
    savePng(renderOffscreen(world_), path_);
    // Reached only when savePng did not throw, so after a failure taken() stays false.
    taken_ = true;
}

}  // namespace engine
