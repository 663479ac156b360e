/*
 * Turns text pixel maps and small images into one packed texture with a sprite for each image. An
 * atlas has two phases: images are added, each checked and copied into its own entry, then build
 * chooses places, copies the pixels and points the sprites at the shared texture. Adding after
 * build throws, and so does asking for a sprite through sprite() before it. Entries are held by
 * pointer, so a sprite's address stays the same as more images are added.
 */
#include "engine/render/Atlas.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace engine {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Smallest power of two not below v: 34 gives 64, 32 stays 32, and zero or less gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

constexpr int kPad = 1;   // repeated edge around each image

}  // namespace

Rgba8 parseHexColor(std::string_view hex) {
    std::string_view digits = hex;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 6 && digits.size() != 8)
        throw std::runtime_error("bad colour \"" + std::string(hex) + "\": expected #rrggbb or #rrggbbaa");
    // Alpha starts at 255 and is overwritten only by an eight-digit colour; "#d03030" gives 208,
    // 48, 48, 255.
    std::uint8_t c[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        int hi = hexDigit(digits[2 * i]), lo = hexDigit(digits[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw std::runtime_error("bad colour \"" + std::string(hex) + "\": not a hex digit");
        c[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return {c[0], c[1], c[2], c[3]};
}

Texture textureFromPixelMap(std::string name, std::string_view rows, const Palette& palette) {
    std::vector<std::string_view> lines;
    while (!rows.empty()) {
        auto nl = rows.find('\n');
        std::string_view line = rows.substr(0, nl);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // Blank lines are dropped here, so the row numbers in the errors count only rows with
        // pixels.
        if (!line.empty()) lines.push_back(line);
        rows = nl == std::string_view::npos ? std::string_view{} : rows.substr(nl + 1);
    }
    if (lines.empty()) throw std::runtime_error("pixel map '" + name + "' has no rows");
    Texture t;
    // The first row sets the width: three rows of six characters make a 6 by 3 texture of 72
    // bytes.
    t.width = static_cast<int>(lines.front().size());
    t.height = static_cast<int>(lines.size());
    t.rgba.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4, 0);
    for (std::size_t y = 0; y < lines.size(); ++y) {
        if (static_cast<int>(lines[y].size()) != t.width)
            throw std::runtime_error("pixel map '" + name + "' row " + std::to_string(y + 1) + " has " +
                                     std::to_string(lines[y].size()) + " pixels, the first row " +
                                     std::to_string(t.width));
        for (std::size_t x = 0; x < lines[y].size(); ++x) {
            const char ch = lines[y][x];
            Rgba8 c{0, 0, 0, 0};
            // The dot is tested before the palette, so a palette entry for it has no effect.
            if (ch != '.') {
                auto it = palette.find(ch);
                if (it == palette.end())
                    throw std::runtime_error("pixel map '" + name + "' row " + std::to_string(y + 1) +
                                             " uses '" + std::string(1, ch) + "', which the palette lacks");
                c = it->second;
            }
            // Four bytes a pixel, row after row: x 2 in row 1 of a map 6 wide starts at (6 + 2) *
            // 4 = 32.
            std::uint8_t* px = &t.rgba[(y * static_cast<std::size_t>(t.width) + x) * 4];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            px[3] = c.a;
        }
    }
    t.name = std::move(name);
    t.version = 1;
    return t;
}

Sprite wholeSprite(const Texture& texture, Vector2 pivot, float pixelsPerUnit) {
    Sprite s;
    s.name = texture.name;
    // Only a pointer is kept, so the texture must outlive the sprite and stay at its address.
    s.texture = &texture;
    s.w = texture.width;
    s.h = texture.height;
    s.pivot = pivot;
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

Atlas::Atlas(std::string name, int maxSize) : name_(std::move(name)), maxSize_(maxSize), texture_(std::make_unique<Texture>()) {}

void Atlas::addImage(std::string name, const Texture& image, Vector2 pivot, float pixelsPerUnit) {
    if (built_) throw std::runtime_error("atlas '" + name_ + "': '" + name + "' added after build");
    if (findSprite(name)) throw std::runtime_error("atlas '" + name_ + "' already holds '" + name + "'");
    // build reads the pixels by width and height alone, so a buffer of another length is refused
    // here.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw std::runtime_error("atlas '" + name_ + "': image '" + name + "' has no pixels or the wrong size");
    if (pixelsPerUnit <= 0) throw std::runtime_error("atlas '" + name_ + "': '" + name + "' needs pixelsPerUnit > 0");
    auto e = std::make_unique<Entry>();
    e->image = image;
    e->sprite.name = std::move(name);
    e->sprite.w = image.width;
    e->sprite.h = image.height;
    e->sprite.pivot = pivot;
    e->sprite.pixelsPerUnit = pixelsPerUnit;
    entries_.push_back(std::move(e));
}

void Atlas::addPixelMap(std::string name, std::string_view rows, const Palette& palette, Vector2 pivot,
                        float pixelsPerUnit) {
    // The name is copied here, since addImage still needs it afterwards; a duplicate name is thus
    // found only after the map is parsed.
    Texture image = textureFromPixelMap(name, rows, palette);
    addImage(std::move(name), image, pivot, pixelsPerUnit);
}

// Packing works on locals and may throw before any entry or the texture is touched, so images that
// do not fit leave the atlas as it was. A second call does nothing, and an empty atlas becomes one
// transparent pixel.
void Atlas::build() {
    if (built_) return;
    // Shelf packing, tallest first: simple, and tight for sprites of similar heights.
    std::vector<std::size_t> byHeight(entries_.size());
    std::iota(byHeight.begin(), byHeight.end(), std::size_t{0});
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](std::size_t a, std::size_t b) {
        return entries_[a]->image.height > entries_[b]->image.height;
    });
    int widest = 1;
    for (auto& e : entries_) widest = std::max(widest, e->image.width + 2 * kPad);

    std::vector<std::pair<int, int>> place(entries_.size());
    int width = nextPowerOfTwo(widest), height = 0;
    // Padded boxes of 18 by 18 and 16 by 12 start at width 32: the second would end at 34, so it
    // opens a shelf at y 18, and the used height 30 rounds up to 32. That is no more than the
    // width, so the search ends; a taller result is packed again at double the width.
    for (;; width *= 2) {
        if (width > maxSize_)
            throw std::runtime_error("atlas '" + name_ + "': " + std::to_string(entries_.size()) +
                                     " images do not fit in " + std::to_string(maxSize_) + " pixels square");
        int x = 0, y = 0, shelf = 0;
        for (std::size_t i : byHeight) {
            const int w = entries_[i]->image.width + 2 * kPad, h = entries_[i]->image.height + 2 * kPad;
            if (x + w > width) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            place[i] = {x + kPad, y + kPad};
            x += w;
            shelf = std::max(shelf, h);
        }
        height = nextPowerOfTwo(std::max(1, y + shelf));
        if (height <= width || (width * 2 > maxSize_ && height <= maxSize_)) break;
    }

    Texture& t = *texture_;
    t.name = name_;
    t.width = width;
    t.height = height;
    t.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        const auto [px, py] = place[i];
        const int iw = e.image.width, ih = e.image.height;
        for (int y = -kPad; y < ih + kPad; ++y)
            for (int x = -kPad; x < iw + kPad; ++x) {
                // Coordinates outside the image clamp to its nearest edge pixel, which fills the
                // border: x -1 reads column 0, x iw reads column iw - 1.
                const int sx = std::clamp(x, 0, iw - 1), sy = std::clamp(y, 0, ih - 1);
                const std::uint8_t* src = &e.image.rgba[(static_cast<std::size_t>(sy) * iw + sx) * 4];
                std::uint8_t* dst = &t.rgba[(static_cast<std::size_t>(py + y) * width + (px + x)) * 4];
                std::copy(src, src + 4, dst);
            }
        e.sprite.texture = &t;
        e.sprite.x = px;
        e.sprite.y = py;
        e.image = Texture{};   // the atlas holds the pixels now
    }
    ++t.version;
    built_ = true;
}

// Works before build too, which addImage relies on to refuse duplicates; a sprite found then has
// no place in the texture yet.
const Sprite* Atlas::findSprite(std::string_view name) const {
    for (auto& e : entries_)
        if (e->sprite.name == name) return &e->sprite;
    return nullptr;
}

const Sprite& Atlas::sprite(std::string_view name) const {
    const Sprite* s = findSprite(name);
    if (!s) throw std::runtime_error("atlas '" + name_ + "' has no sprite '" + std::string(name) + "'");
    if (!built_) throw std::runtime_error("atlas '" + name_ + "' used before build");
    return *s;
}

}  // namespace engine
