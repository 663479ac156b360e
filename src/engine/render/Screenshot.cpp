#include "engine/render/Screenshot.h"

#include <cerrno>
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
    ~SurfaceRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

}  // namespace

Picture renderOffscreen(World& world) {
    SurfaceRenderer sr;
    sr.surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sr.surface) throw std::runtime_error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
    sr.renderer = SDL_CreateSoftwareRenderer(sr.surface);
    if (!sr.renderer) throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());

    {
        SdlCanvas canvas(sr.renderer);   // its textures go before the renderer
        SpriteBatch worldBatch, screenBatch;
        Renderable::collect(world, worldBatch, screenBatch);
        canvas.drawFrame(world.mainCamera(), worldBatch, screenBatch);
        SDL_RenderFlush(sr.renderer);
    }

    Picture image;
    image.width = kCanvasWidth;
    image.height = kCanvasHeight;
    image.rgba.resize(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight * 4);
    if (SDL_MUSTLOCK(sr.surface)) SDL_LockSurface(sr.surface);
    const auto* src = static_cast<const std::uint8_t*>(sr.surface->pixels);
    for (int y = 0; y < kCanvasHeight; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * kCanvasWidth * 4],
                    src + static_cast<std::ptrdiff_t>(y) * sr.surface->pitch, static_cast<std::size_t>(kCanvasWidth) * 4);
    if (SDL_MUSTLOCK(sr.surface)) SDL_UnlockSurface(sr.surface);
    return image;
}

void savePng(const Picture& image, const std::string& path) {
    std::string error;
    if (!Png::write(path, image.width, image.height, image.rgba, error))
        throw std::runtime_error("cannot write screenshot " + path + ": " + error);
}

Screenshot::Screenshot(World& world, std::string path, double atSeconds)
    : world_(world), path_(std::move(path)), at_(atSeconds) {}

void Screenshot::render() {
    if (attempted_ || world_.time().time + 1e-9 < at_) return;
    attempted_ = true;   // one try: a failed write is reported once, not every frame
    savePng(renderOffscreen(world_), path_);
    taken_ = true;
}

}  // namespace engine
