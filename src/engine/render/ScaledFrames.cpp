#include "engine/render/ScaledFrames.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

/// What an entry costs besides its pixels, so sizes seen once (and never scaled) count too.
constexpr std::size_t kEntryBytes = 96;

/// A 32-bit format with an alpha channel for frames drawn onto `target`: the target's own when
/// it has one (a plain copy then), else ARGB8888.
Uint32 frameFormat(Uint32 target) {
    return SDL_BITSPERPIXEL(target) == 32 && SDL_ISPIXELFORMAT_ALPHA(target) ? target : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

enum class Coverage { Opaque, Binary, Translucent };

Coverage coverage(const Texture& t, const SDL_Rect& r) {
    bool clear = false;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + r.x) * 4];
        for (int x = 0; x < r.w; ++x, p += 4) {
            if (p[3] == 0) clear = true;
            else if (p[3] != 255) return Coverage::Translucent;
        }
    }
    return clear ? Coverage::Binary : Coverage::Opaque;
}

// RGBA32 pixels: red in the low byte, then green, blue, alpha.
std::uint32_t channel(std::uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }
std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24);
}

/// SDL's general blitter (a tinted copy, or a scaled one): premultiplied, divided by 255.
std::uint32_t blendGeneral(const ScaledFrames::Texel& s, std::uint32_t d) {
    const std::uint32_t a = s.a, src[3] = {s.r * a / 255u, s.g * a / 255u, s.b * a / 255u};
    std::uint32_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = src[i] + ((255 - a) * channel(d, i)) / 255;
    return pack(out[0], out[1], out[2], a + ((255 - a) * channel(d, 3)) / 255);
}

/// SDL's MMX blitter between equal layouts (an unscaled copy, or one clipped at the edge):
/// each channel weighted and shifted by 8, alpha weighted by 255.
std::uint32_t blendEqualLayouts(const ScaledFrames::Texel& s, std::uint32_t d) {
    const std::uint32_t a = s.a, src[3] = {s.r, s.g, s.b};
    std::uint32_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = ((src[i] * a) >> 8) + ((channel(d, i) * (255 - a)) >> 8);
    return pack(out[0], out[1], out[2], ((a * 255) >> 8) + ((channel(d, 3) * (255 - a)) >> 8));
}

/// SDL's C blitters between 32-bit layouts (a mirrored copy, from ARGB onto ABGR; an unscaled
/// or clipped one where SDL has no MMX, as in the browser): red and blue in one word, shifted by 8.
std::uint32_t blendPacked(const ScaledFrames::Texel& s, std::uint32_t d) {
    const std::uint32_t alpha = s.a;
    const std::uint32_t s1 = s.r | (std::uint32_t{s.b} << 16), sg = std::uint32_t{s.g} << 8;
    std::uint32_t d1 = d & 0xff00ff, dg = d & 0xff00, dalpha = d >> 24;
    d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
    dg = (dg + ((sg - dg) * alpha >> 8)) & 0xff00;
    dalpha = alpha + (dalpha * (alpha ^ 0xFF) >> 8);
    return d1 | dg | (dalpha << 24);
}

}  // namespace

ScaledFrames::ScaledFrames(Uint32 format, std::size_t budgetBytes) : format_(frameFormat(format)), budget_(budgetBytes) {}

ScaledFrames::~ScaledFrames() { clear(); }

std::size_t ScaledFrames::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    auto mix = [&h](std::uint64_t v) { h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.version);
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.x)) << 32) | static_cast<std::uint32_t>(k.y));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.w)) << 32) | static_cast<std::uint32_t>(k.h));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.width)) << 32) | static_cast<std::uint32_t>(k.height));
    mix((static_cast<std::uint64_t>(k.tint) << 1) | (k.mirrored ? 1 : 0));
    return h;
}

bool ScaledFrames::valid(const Request& r) {
    const Texture* t = r.texture;
    return t && t->width > 0 && t->height > 0 &&
           t->rgba.size() == static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4 &&
           r.source.x >= 0 && r.source.y >= 0 && r.source.w > 0 && r.source.h > 0 &&
           r.source.x + r.source.w <= t->width && r.source.y + r.source.h <= t->height && r.width > 0 &&
           r.height > 0 && r.width <= 0xFFFF && r.height <= 0xFFFF;
}

ScaledFrames::Key ScaledFrames::keyOf(const Request& r) {
    const std::uint32_t tint = (static_cast<std::uint32_t>(r.tint.r) << 16) | (static_cast<std::uint32_t>(r.tint.g) << 8) | r.tint.b;
    return Key{r.texture, r.texture->version, r.source.x, r.source.y, r.source.w, r.source.h, r.width, r.height, tint, r.mirrored};
}

const ScaledFrames::Frame* ScaledFrames::frame(const Request& r) {
    if (!valid(r)) return nullptr;
    auto [it, fresh] = entries_.try_emplace(keyOf(r));
    Entry& e = it->second;
    if (fresh) bytes_ += kEntryBytes;
    e.lastUsed = frame_;
    if (!e.made && !e.refused) make(e, r);
    return e.made ? &e.frame : nullptr;
}

void ScaledFrames::make(Entry& e, const Request& r) {
    const Texture& t = *r.texture;
    const Coverage c = coverage(t, r.source);
    SDL_Surface* s = c == Coverage::Translucent && format_ != SDL_PIXELFORMAT_RGBA32
                         ? nullptr
                         : SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, format_);
    if (!s) {
        e.refused = true;   // the renderer draws it as before
        return;
    }
    Frame& f = e.frame;
    f.scaled = r.width != r.source.w || r.height != r.source.h;
    f.mirrored = r.mirrored;
    f.tinted = r.tint.r != 255 || r.tint.g != 255 || r.tint.b != 255;
    const SDL_PixelFormat& pf = *s->format;
    // The source column of every target column, mirrored after scaling as SDL's renderer does.
    std::vector<int> columns(static_cast<std::size_t>(r.width));
    for (int x = 0; x < r.width; ++x)
        columns[static_cast<std::size_t>(x)] = r.source.x + nearestSource(r.mirrored ? r.width - 1 - x : x, r.source.w, r.width);
    auto* rows = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < r.height; ++y) {
        const int sy = r.source.y + nearestSource(y, r.source.h, r.height);
        const std::uint8_t* src = &t.rgba[static_cast<std::size_t>(sy) * t.width * 4];
        auto* out = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < r.width; ++x) {
            const std::uint8_t* p = src + static_cast<std::size_t>(columns[static_cast<std::size_t>(x)]) * 4;
            out[x] = 0;
            if (p[3] == 0) continue;
            // SDL's colour modulation: c * m / 255, truncated.
            const std::uint32_t red = p[0] * std::uint32_t{r.tint.r} / 255, green = p[1] * std::uint32_t{r.tint.g} / 255,
                                blue = p[2] * std::uint32_t{r.tint.b} / 255;
            if (p[3] == 255)
                out[x] = (red << pf.Rshift) | (green << pf.Gshift) | (blue << pf.Bshift) | (std::uint32_t{255} << pf.Ashift);
            else
                f.translucent.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(red),
                                         static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), p[3]});
        }
    }
    if (c == Coverage::Opaque) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(s, 1);   // encoded for its target at the first blit
    }
    f.surface = s;
    e.made = true;
    bytes_ += static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4 + f.translucent.size() * sizeof(Texel);
    ++scaled_;
}

void ScaledFrames::blit(const Frame& f, SDL_Surface* target, int x, int y) {
    SDL_Rect at{x, y, f.surface->w, f.surface->h};
    SDL_BlitSurface(f.surface, nullptr, target, &at);
    if (f.translucent.empty()) return;
    // The blitter SDL's renderer ends in for this copy decides the rounding.
    const bool edge = x < 0 || y < 0 || x + f.surface->w > target->w || y + f.surface->h > target->h;
    static const bool mmx = SDL_HasMMX() == SDL_TRUE;
    auto blend = f.tinted                ? blendGeneral
                 : f.mirrored            ? blendPacked
                 : (f.scaled && !edge)   ? blendGeneral
                 : mmx                   ? blendEqualLayouts
                                         : blendPacked;
    const SDL_Rect& clip = target->clip_rect;
    auto* rows = static_cast<std::uint8_t*>(target->pixels);
    for (const Texel& t : f.translucent) {
        const int px = x + t.x, py = y + t.y;
        if (px < clip.x || py < clip.y || px >= clip.x + clip.w || py >= clip.y + clip.h) continue;
        auto* d = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(py) * target->pitch) + px;
        *d = blend(t, *d);
    }
}

void ScaledFrames::release(Entry& e) {
    if (!e.made) return;
    Frame& f = e.frame;
    bytes_ -= static_cast<std::size_t>(f.surface->w) * static_cast<std::size_t>(f.surface->h) * 4 + f.translucent.size() * sizeof(Texel);
    SDL_FreeSurface(f.surface);
    f = Frame{};
    e.made = false;
}

void ScaledFrames::endFrame() {
    ++frame_;
    if (bytes_ <= budget_) return;
    std::vector<std::pair<std::uint64_t, Key>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [key, e] : entries_) byAge.emplace_back(e.lastUsed, key);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : byAge) {
        if (bytes_ <= budget_ / 4 * 3 || used + 1 >= frame_) break;   // never what the last frame drew
        auto it = entries_.find(key);
        release(it->second);
        bytes_ -= kEntryBytes;
        entries_.erase(it);
    }
}

void ScaledFrames::clear() {
    for (auto& [key, e] : entries_) release(e);
    entries_.clear();
    bytes_ = 0;
}

}  // namespace engine
