#pragma once
// Pixel art as text and many small images packed into one texture, so a crowd of different
// sprites still draws in one run.
//
//   Palette palette{{'k', Rgba8{0, 0, 0, 255}}, {'r', parseHexColor("#d03030")}};
//   Atlas atlas("creatures");
//   atlas.addPixelMap("slime", "..kk..\n.krrk.\nkrrrrk\n", palette);
//   atlas.build();
//   const Sprite& slime = atlas.sprite("slime");
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};

/// Character to colour. '.' is always transparent and need not be listed.
using Palette = std::map<char, Rgba8>;

Rgba8 parseHexColor(std::string_view hex);              // "#rrggbb" or "#rrggbbaa"; throws on bad text

/// Rows of characters, one row a line, top row first; blank lines and '\r' are ignored.
/// Throws std::runtime_error naming `name`, the row and the character for unknown colours or
/// rows of different lengths.
Texture textureFromPixelMap(std::string name, std::string_view rows, const Palette& palette);

/// A sprite covering the whole texture.
Sprite wholeSprite(const Texture& texture, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 16);

class Atlas {
public:
    explicit Atlas(std::string name, int maxSize = 4096);
    Atlas(const Atlas&) = delete;                        // sprites point at the texture
    Atlas& operator=(const Atlas&) = delete;

    // Before build()
    void addImage(std::string name, const Texture& image, Vector2 pivot = {0.5f, 0.5f},
                  float pixelsPerUnit = 16);             // copies the pixels
    void addPixelMap(std::string name, std::string_view rows, const Palette& palette,
                     Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 16);
    /// Packs every image into one texture (power-of-two sides, 1 pixel of repeated edge
    /// around each so neighbours never bleed in). Throws if they do not fit in maxSize.
    void build();

    // After build()
    bool built() const { return built_; }
    const Texture& texture() const { return *texture_; }
    const Sprite& sprite(std::string_view name) const;   // throws for an unknown name
    const Sprite* findSprite(std::string_view name) const;   // null for an unknown name
    std::size_t size() const { return entries_.size(); }
    const Sprite& spriteAt(std::size_t i) const { return entries_[i]->sprite; }   // in the order added

private:
    struct Entry {
        Texture image;
        Sprite sprite;
    };
    std::string name_;
    int maxSize_;
    bool built_ = false;
    std::unique_ptr<Texture> texture_;
    std::vector<std::unique_ptr<Entry>> entries_;        // stable addresses for the sprites
};

}  // namespace engine
