#pragma once
// Pixel art made ready for a CPU blitter: each region of a texture scaled once to the size it
// is drawn at on the target, mirrored and tinted as asked, and kept, so a frame only copies.
// Regions whose pixels are all opaque are copied without blending; those with clear pixels
// become run-length-encoded surfaces, so the blitter skips the clear parts in one step and
// copies the rest by runs. The few translucent pixels some art has (a highlight) are kept
// aside and blended one by one.
//
// The pixels are the ones SDL's software renderer makes for the same quad: nearest sampling
// at pixel centres, mirroring after scaling, the tint applied as SDL's colour modulation, and
// each translucent pixel blended by the arithmetic of the blitter SDL would have used there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/Texture.h"

namespace engine {

class ScaledFrames {
public:
    /// Frames in `format` (the target surface's); at most about `budgetBytes` kept, the least
    /// recently used going first.
    explicit ScaledFrames(Uint32 format, std::size_t budgetBytes = std::size_t{256} << 20);
    ~ScaledFrames();
    ScaledFrames(const ScaledFrames&) = delete;
    ScaledFrames& operator=(const ScaledFrames&) = delete;

    struct Request {
        const Texture* texture = nullptr;
        SDL_Rect source{};            // region of the texture, pixels
        int width = 0, height = 0;    // on the target, pixels
        bool mirrored = false;
        SDL_Color tint{255, 255, 255, 255};   // alpha is not part of a frame
    };

    /// A translucent pixel of a frame, tinted, at its place in the frame.
    struct Texel {
        std::uint16_t x, y;
        std::uint8_t r, g, b, a;
    };
    struct Frame {
        SDL_Surface* surface = nullptr;   // every opaque pixel; the translucent ones are clear here
        std::vector<Texel> translucent;
        bool scaled = false, mirrored = false, tinted = false;
    };

    /// The frame for a request, scaled at its first request; null when the renderer should
    /// draw it instead: the request is malformed, or its region has translucent pixels and the
    /// target is not RGBA32 (the one layout whose blends are repeated here).
    const Frame* frame(const Request& request);
    /// Draws a frame with its top-left corner at `x`, `y` of `target` (the format the frames were
    /// made for), clipped to the target's clip rectangle.
    static void blit(const Frame& frame, SDL_Surface* target, int x, int y);

    /// Ends a frame: drops the least recently used frames while over the budget.
    void endFrame();
    void clear();
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t scaledSoFar() const { return scaled_; }   // frames made so far (tests, stats)

private:
    struct Key {
        const Texture* texture;
        std::uint64_t version;
        int x, y, w, h, width, height;
        std::uint32_t tint;   // r, g, b
        bool mirrored;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Frame frame;
        std::uint64_t lastUsed = 0;
        bool made = false;
        bool refused = false;   // never a frame: the renderer draws it
    };

    static bool valid(const Request& r);
    static Key keyOf(const Request& r);
    void make(Entry& e, const Request& r);   // scales, mirrors, tints and encodes
    void release(Entry& e);

    Uint32 format_;
    std::size_t budget_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t bytes_ = 0;
    std::size_t scaled_ = 0;
    std::uint64_t frame_ = 1;
};

/// SDL's nearest-neighbour source index for destination pixel `i` of `to` pixels taken from
/// `from` pixels: 16.16 fixed point, sampled at pixel centres.
inline int nearestSource(int i, int from, int to) {
    const std::uint32_t step = (static_cast<std::uint32_t>(from) << 16) / static_cast<std::uint32_t>(to);
    return static_cast<int>((step / 2 + static_cast<std::uint32_t>(i) * step) >> 16);
}

}  // namespace engine
