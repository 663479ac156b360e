#include "engine/render/SdlCanvas.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

CanvasView CanvasView::screen() { return {}; }

CanvasView CanvasView::world(const Camera& camera) {
    // Built from the camera's own conversion so that what the game computes with
    // worldToScreenPoint is exactly where the pixels land.
    const Vector3 o = camera.worldToScreenPoint({0, 0, 0});
    const Vector3 one = camera.worldToScreenPoint({1, 0, 0});
    CanvasView v;
    v.scale = one.x - o.x;
    v.originX = o.x;
    v.originY = static_cast<float>(kCanvasHeight) - o.y;
    return v;
}

TextureCache::~TextureCache() {
    for (auto& [texture, e] : entries_)
        if (e.sdl) SDL_DestroyTexture(e.sdl);
    if (white_) SDL_DestroyTexture(white_);
}

bool TextureCache::drawable(const Texture* t) const {
    return t->width > 0 && t->height > 0 &&
           t->rgba.size() == static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4;
}

void TextureCache::forget(const Texture* t) {
    auto it = entries_.find(t);
    if (it == entries_.end()) return;
    if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
    entries_.erase(it);
}

SDL_Texture* TextureCache::get(const Texture* t) {
    if (!t) {
        if (!white_) {
            const std::uint8_t px[4] = {255, 255, 255, 255};
            white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
            if (!white_) return nullptr;
            SDL_UpdateTexture(white_, nullptr, px, 4);
            SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        }
        return white_;
    }
    Entry& e = entries_[t];
    const bool current = e.version == t->version && e.width == t->width && e.height == t->height;
    if (current && (e.sdl || e.failed)) return e.sdl;   // a failure is told once per version
    if (!drawable(t)) {
        Log::error("texture '" + t->name + "' holds " + std::to_string(t->rgba.size()) + " bytes for " +
                  std::to_string(t->width) + "x" + std::to_string(t->height) + " pixels; not drawn");
        if (e.sdl) SDL_DestroyTexture(e.sdl);
        e = Entry{nullptr, t->version, t->width, t->height, true};
        return nullptr;
    }
    if (!e.sdl || e.width != t->width || e.height != t->height) {
        if (e.sdl) SDL_DestroyTexture(e.sdl);
        e.sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
        if (!e.sdl) {
            Log::error("texture '" + t->name + "' cannot be uploaded: " + SDL_GetError());
            e = Entry{nullptr, t->version, t->width, t->height, true};
            return nullptr;
        }
        SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.sdl, t->pixelArt ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        e.width = t->width;
        e.height = t->height;
    }
    e.failed = false;
    SDL_UpdateTexture(e.sdl, nullptr, t->rgba.data(), t->width * 4);
    e.version = t->version;
    ++uploads_;
    return e.sdl;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer),
      target_(target),
      cache_(renderer),
      frames_(target ? std::make_unique<ScaledFrames>(target->format->format) : nullptr) {}

namespace {

/// The region and facing that SDL's software renderer takes from an upright quad's top-left and
/// bottom-right texture coordinates (its own float arithmetic, so the same pixels come out).
/// False when it would not copy the quad as one upright rectangle.
bool sourceOf(const Texture& t, SDL_FPoint topLeft, SDL_FPoint bottomRight, SDL_Rect& source, bool& mirrored) {
    const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
    source.x = static_cast<int>(topLeft.x * tw);
    source.y = static_cast<int>(topLeft.y * th);
    source.w = static_cast<int>(bottomRight.x * tw - static_cast<float>(source.x));
    source.h = static_cast<int>(bottomRight.y * th - static_cast<float>(source.y));
    if (source.w == 0 || source.h <= 0) return false;
    mirrored = source.w < 0;
    if (mirrored) {
        source.w = -source.w;
        source.x -= source.w;
    }
    return true;
}

}  // namespace

const ScaledFrames::Frame* SdlCanvas::frameFor(const DrawRun& run, int quad, SDL_Point& at) {
    const Texture* t = run.texture;
    if (!frames_ || !t || !t->pixelArt) return nullptr;
    const SDL_Vertex* v = &geometry_.vertices[static_cast<std::size_t>(run.firstVertex + 4 * quad)];
    const SDL_FPoint bl = v[0].position, br = v[1].position, tr = v[2].position, tl = v[3].position;
    // Upright, facing the viewer (y grows downwards here), one colour, no alpha below one.
    if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x || !(br.x > bl.x) || !(bl.y > tl.y)) return nullptr;
    const SDL_Color c = v[0].color;
    if (c.a != 255) return nullptr;
    ScaledFrames::Request r;
    r.texture = t;
    if (!sourceOf(*t, v[3].tex_coord, v[1].tex_coord, r.source, r.mirrored)) return nullptr;
    at = {static_cast<int>(tl.x), static_cast<int>(tl.y)};
    r.width = static_cast<int>(br.x - tl.x);
    r.height = static_cast<int>(br.y - tl.y);
    r.tint = {c.r, c.g, c.b, 255};
    return frames_->frame(r);
}

CanvasView SdlCanvas::scaled(CanvasView v) const {
    v.scale *= pixelScale_;
    v.originX *= pixelScale_;
    v.originY *= pixelScale_;
    return v;
}

void SdlCanvas::flushRenderer() {
    if (!queued_) return;
    SDL_RenderFlush(renderer_);
    queued_ = false;
}

void SdlCanvas::drawRun(const DrawRun& run, int firstQuad, int quadCount) {
    if (quadCount <= 0) return;
    SDL_Texture* tex = cache_.get(run.texture);
    if (!tex) return;
    // Indices count from the run's first vertex, so a slice of them takes the run's vertices.
    SDL_RenderGeometry(renderer_, tex, geometry_.vertices.data() + run.firstVertex, run.vertexCount,
                       geometry_.indices.data() + run.firstIndex + 6 * firstQuad, 6 * quadCount);
    ++drawCalls_;
    queued_ = true;
}

void SdlCanvas::drawBatch(const SpriteBatch& sortedBatch, const CanvasView& view) {
    // Positions are logical canvas pixels when the window letterboxes the canvas, else the
    // target's own pixels.
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w > 0 && h > 0) geometry_.visible = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    // A texture that cannot be drawn drops out while runs are formed, so its neighbours on
    // either side still share one call. Quads of one texture come in runs: remember the last.
    const Texture* last = nullptr;
    bool lastSkipped = false;
    geometry_.build(sortedBatch, view, [&](const Texture* t) {
        if (t != last) {
            last = t;
            lastSkipped = cache_.get(t) == nullptr;
        }
        return lastSkipped;
    });
    queued_ = true;   // whatever came before (the clear) may still wait in the renderer
    if (target_) SDL_SetClipRect(target_, nullptr);
    for (const DrawRun& run : geometry_.runs) {
        const int quads = run.vertexCount / 4;
        int pending = 0;   // the first quad of the run not drawn yet
        for (int q = 0; frames_ && q < quads; ++q) {
            SDL_Point at;
            const ScaledFrames::Frame* frame = frameFor(run, q, at);
            if (!frame) continue;
            drawRun(run, pending, q - pending);
            flushRenderer();
            ScaledFrames::blit(*frame, target_, at.x, at.y);
            ++blits_;
            pending = q + 1;
        }
        drawRun(run, pending, quads - pending);
    }
}

void SdlCanvas::prepare(const Sprite& sprite, float pixelsPerUnit, Vector2 scale) {
    if (!frames_ || !sprite.texture) return;
    SpriteBatch one;
    one.drawSprite(sprite, {0, 0}, 0, scale, Color::white(), false, 0);
    const Quad& q = one.quads().front();
    ScaledFrames::Request r;
    r.texture = sprite.texture;
    if (!sourceOf(*sprite.texture, {q.uv[3].x, q.uv[3].y}, {q.uv[1].x, q.uv[1].y}, r.source, r.mirrored)) return;
    r.width = static_cast<int>(snapToPixel((q.corners[1].x - q.corners[0].x) * pixelsPerUnit));
    r.height = static_cast<int>(snapToPixel((q.corners[3].y - q.corners[0].y) * pixelsPerUnit));
    frames_->frame(r);
}

void SdlCanvas::drawFrame(const Camera* camera, SpriteBatch& worldBatch, SpriteBatch& screenBatch) {
    drawCalls_ = 0;
    blits_ = 0;
    const Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    auto channel = [](float v) { return static_cast<Uint8>((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f + 0.5f); };
    // Clearing ignores the viewport: when the canvas is letterboxed into a window, black first
    // for the bars, then the background over the canvas only. Offscreen, one clear does.
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    if (logicalW > 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
    if (logicalW > 0)
        SDL_RenderFillRect(renderer_, nullptr);
    else
        SDL_RenderClear(renderer_);
    if (camera) {
        worldBatch.sort();
        drawBatch(worldBatch, scaled(CanvasView::world(*camera)));
    }
    screenBatch.sort();
    drawBatch(screenBatch, scaled(CanvasView::screen()));
    if (frames_) frames_->endFrame();
}

}  // namespace engine
