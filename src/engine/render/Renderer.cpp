/*
 * Draws a World's renderables either straight through the window's renderer or, where that
 * renderer runs on the CPU, into a memory surface that is then shown as one texture. The choice is
 * made at construction from the driver's name. Each draw first remakes the frames if the window's
 * size calls for it, then collects the batches, draws them on the canvas in use and copies a frame
 * to the window; render also presents it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>


#include "engine/core/Log.h"

namespace engine {

Renderer::Frames::~Frames() {
    canvas.reset();   // its textures go before their renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    // This texture belongs to the window's renderer, which must therefore still exist when the
    // frames go.
    if (shown) SDL_DestroyTexture(shown);
}

std::string Renderer::describe(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "none";
    std::string name = info.name;
    // A name that starts with "opengl", such as "opengles2", gets the driver's name in brackets;
    // others are returned bare, which the exact test for "software" below needs.
    if (name.rfind("opengl", 0) == 0) {
        // The renderer made its context current; the driver names what really draws.
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* text = get ? get(kGlRenderer) : nullptr;
        name += std::string(" (") + (text ? reinterpret_cast<const char*>(text) : "unknown") + ")";
    }
    return name;
}

bool Renderer::namesSoftwareRasterizer(std::string_view d) {
    if (d == "software") return true;
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer", "GDI Generic"})
        if (d.find(cpu) != std::string_view::npos) return true;
    return false;
}

bool Renderer::softwareRasterizer(SDL_Renderer* renderer) { return namesSoftwareRasterizer(describe(renderer)); }

Renderer::Renderer(World& world, SDL_Renderer* target)
    : Renderer(world, target, softwareRasterizer(target) ? Path::Frames : Path::Geometry) {
    // makeFrames can fail and leave null, so the message appears only when frames are really in
    // use.
    if (frames_) Log::info("drawing on the CPU (" + describe(target) + "): frames blitted and shown as one texture");
}

Renderer::Renderer(World& world, SDL_Renderer* target, Path path) : world_(world), target_(target), window_(target) {
    if (path == Path::Frames) frames_ = makeFrames(framesSize());
}

Renderer::~Renderer() = default;

SDL_Point Renderer::framesSize() const {
    // The canvas's letterboxed size in the window's pixels, never above the canvas's own: a
    // bigger window is filled by the window's renderer scaling the frame up.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(target_, &w, &h) != 0 || w <= 0 || h <= 0) return {kCanvasWidth, kCanvasHeight};
    // A window half as wide as the canvas but no shorter gives 0.5; one larger both ways stays at
    // 1.
    const float fit = std::min({1.0f, static_cast<float>(w) / static_cast<float>(kCanvasWidth),
                                static_cast<float>(h) / static_cast<float>(kCanvasHeight)});
    const int fw = std::max(1, static_cast<int>(std::lround(static_cast<float>(kCanvasWidth) * fit)));
    // Taken from the rounded width rather than from fit, so the frame keeps the canvas's
    // proportions as closely as whole pixels allow.
    const int fh = std::max(1, static_cast<int>(std::lround(static_cast<float>(fw) * kCanvasHeight / kCanvasWidth)));
    return {fw, fh};
}

std::unique_ptr<Renderer::Frames> Renderer::makeFrames(SDL_Point size) {
    auto f = std::make_unique<Frames>();
    f->surface = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    f->renderer = f->surface ? SDL_CreateSoftwareRenderer(f->surface) : nullptr;
    f->shown = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, size.x, size.y);
    // A failed surface shows up here as a null renderer; whatever was created before the failure
    // is freed by the destructor of Frames.
    if (!f->renderer || !f->shown) {
        Log::info(std::string("drawing through the window's renderer: no frame surface (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(f->shown, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(f->shown, SDL_ScaleModeNearest);
    f->canvas = std::make_unique<SdlCanvas>(f->renderer, f->surface);
    f->canvas->setPixelScale(static_cast<float>(size.x) / static_cast<float>(kCanvasWidth));
    return f;
}

void Renderer::prepare(const Atlas& atlas) {
    // Recorded even when nothing can be scaled yet, so draw can prepare the atlas again after a
    // resize; it must therefore outlive its use here.
    if (std::find(prepared_.begin(), prepared_.end(), &atlas) == prepared_.end()) prepared_.push_back(&atlas);
    const Camera* camera = world_.mainCamera();
    if (!frames_ || !camera || !atlas.built()) return;
    const float pixelsPerUnit = CanvasView::world(*camera).scale * frames_->canvas->pixelScale();
    for (std::size_t i = 0; i < atlas.size(); ++i) frames_->canvas->prepare(atlas.spriteAt(i), pixelsPerUnit);
}

void Renderer::draw() {
    if (frames_) {
        // A new window size: frames of the new pixel size, the art scaled for it at once.
        const SDL_Point size = framesSize();
        if (size.x != frames_->surface->w || size.y != frames_->surface->h) {
            frames_ = makeFrames(size);
            // Each atlas here is already in the list, so prepare adds nothing to it and the loop's
            // iterators stay valid.
            for (const Atlas* atlas : prepared_) prepare(*atlas);
        }
    }
    Renderable::collect(world_, worldBatch_, screenBatch_);
    canvas().drawFrame(world_.mainCamera(), worldBatch_, screenBatch_);
    if (frames_) show();
}

void Renderer::show() {
    // SDL may hold draw commands back, so they must reach the surface before its pixels are
    // copied.
    SDL_RenderFlush(frames_->renderer);
    SDL_UpdateTexture(frames_->shown, nullptr, frames_->surface->pixels, frames_->surface->pitch);
    // Black for the letterbox bars, then the canvas over the logical area.
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
    SDL_RenderCopy(target_, frames_->shown, nullptr, nullptr);
}

void Renderer::render() {
    draw();
    SDL_RenderPresent(target_);
}

}  // namespace engine
