#include "engine/render/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <SDL.h>

#include "engine/render/SdlCanvas.h"

// Static, so another module that also needs the writer cannot clash with these symbols.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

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

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Picture renderOffscreen(const World& world) {
    SurfaceRenderer sr;
    sr.surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sr.surface) throw std::runtime_error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
    sr.renderer = SDL_CreateSoftwareRenderer(sr.surface);
    if (!sr.renderer) throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());

    {
        SdlCanvas canvas(sr.renderer);   // its textures go before the renderer
        SpriteBatch worldBatch, screenBatch;
        Renderable::collect(world, worldBatch, screenBatch);
        canvas.drawFrame(Camera::main(), worldBatch, screenBatch);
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
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw std::runtime_error("cannot write screenshot " + path + ": the image has no pixels");
    // Into a side file first, then renamed over the target: a crash never leaves half a PNG.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write screenshot " + path + ": " + std::strerror(errno));
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::fclose(f);
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write screenshot " + path + ": PNG encoding failed");
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write screenshot " + path + ": the disk refused the data");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write screenshot " + path + ": " + ec.message());
    }
}

Screenshot::Screenshot(const World& world, std::string path, double atSeconds)
    : world_(world), path_(std::move(path)), at_(atSeconds) {}

void Screenshot::render() {
    if (attempted_ || world_.time().time + 1e-9 < at_) return;
    attempted_ = true;   // one try: a failed write is reported once, not every frame
    savePng(renderOffscreen(world_), path_);
    taken_ = true;
}

}  // namespace engine
