#pragma once
// A TrueType face read from disk, and its glyph atlases: one per pixel size, each glyph
// rasterised once into pages of RGBA pixels (white, coverage in alpha) that back ends upload
// like any texture. Pages never move or resize, so quads that point into them stay valid.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class FontFace;

/// Where one glyph sits in its page, and how it sits on the baseline (pixels, y down as in the page).
struct GlyphSlot {
    const Texture* page = nullptr;   // null for a glyph without pixels (a space)
    int x = 0, y = 0, w = 0, h = 0;  // pixel rectangle in the page
    int left = 0, top = 0;           // bitmap's top-left from the pen on the baseline (top < 0: above)
};

class GlyphAtlas {
public:
    GlyphAtlas(const FontFace& face, int pixelSize);
    const GlyphSlot& glyph(int glyphIndex);            // rasterises it the first time it is asked for
    int pixelSize() const { return pixelSize_; }
    int rasterisedCount() const { return rasterised_; }   // glyphs rasterised so far (cache misses)
    const std::deque<Texture>& pages() const { return pages_; }

private:
    Texture& pageFor(int w, int h, int& x, int& y);

    const FontFace& face_;
    int pixelSize_;
    int pageSide_;
    std::map<int, GlyphSlot> slots_;
    std::deque<Texture> pages_;
    int penX_ = 0, penY_ = 0, shelf_ = 0;              // shelf packing in the last page
    int rasterised_ = 0;
};

class FontFace {
public:
    /// Reads and checks a TrueType file; null with a one-line reason in `error` when it cannot.
    static std::unique_ptr<FontFace> open(const std::string& name, const std::string& path, std::string& error);
    /// The same from the file's bytes; `error` then holds the reason without the path.
    static std::unique_ptr<FontFace> fromBytes(const std::string& name, std::string bytes, std::string& error);
    static constexpr std::size_t kMaxFontBytes = 64u << 20;   // the largest CJK fonts are about 20 MB
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    int glyphIndex(char32_t codepoint) const;          // 0: the face has no glyph for it
    int glyphCount() const;                            // glyphs 0 .. glyphCount() - 1
    float scaleForPixelSize(float pixels) const;       // font units to pixels, for an em of `pixels`
    int ascent() const { return ascent_; }             // font units; descent is negative
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    int advance(int glyph) const;                      // font units
    int kerning(int glyph, int next) const;            // font units
    GlyphAtlas& atlas(int pixelSize);                  // made on first use

    /// Faces asked, in order, for characters this one lacks (not owned).
    std::vector<const FontFace*> fallbacks;

private:
    friend class GlyphAtlas;
    FontFace() = default;
    struct Data;
    std::unique_ptr<Data> d_;
    std::string name_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace engine
