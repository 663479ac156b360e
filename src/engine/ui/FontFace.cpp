/*
 * Loads a TrueType font and turns its glyphs into white texture pages with the coverage in alpha.
 * open() reads the file and fromBytes() checks it, so callers get a face only when both the tables
 * and stb_truetype accept the bytes. Metrics, advances and kerning come from the tables, bitmaps
 * and scale from stb_truetype. atlas() keeps one GlyphAtlas per pixel size, and glyph() draws a
 * glyph on first request and serves it from `slots_` after that.
 */
#include "engine/ui/FontFace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/io/Files.h"
#include "engine/io/StbInclude.h"
#include "engine/ui/TrueType.h"

// stb_truetype is private to this file (static functions), so another module may use it too.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
ENGINE_STB_BEGIN
#include <stb_truetype.h>
ENGINE_STB_END

namespace engine {

// stb_truetype keeps a pointer into `bytes` rather than a copy, so the string must stay unchanged
// for as long as `info` is used.
struct FontFace::Data {
    std::string bytes;
    TrueType tables;       // checked before stb_truetype sees the bytes, and read through on every character
    stbtt_fontinfo info{};
};

std::unique_ptr<FontFace> FontFace::open(const std::string& name, const std::string& path, std::string& error) {
    std::string why;
    auto bytes = Files::readText(path, kMaxFontBytes, &why);
    if (!bytes) {
        error = "font \"" + name + "\": cannot read " + path + ": " + why;
        return nullptr;
    }
    auto face = fromBytes(name, std::move(*bytes), error);
    // fromBytes() words its error as the end of a sentence, "is not a usable TrueType font", so
    // the name and path can go in front.
    if (!face) error = "font \"" + name + "\": " + path + " " + error;
    return face;
}

std::unique_ptr<FontFace> FontFace::fromBytes(const std::string& name, std::string bytes, std::string& error) {
    std::unique_ptr<FontFace> face(new FontFace());
    face->name_ = name;
    face->d_ = std::make_unique<Data>();
    Data& d = *face->d_;
    d.bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(d.bytes.data());
    if (std::string why = d.tables.open(data, d.bytes.size()); !why.empty()) {
        error = "is not a usable TrueType font: " + why;
        return nullptr;
    }
    if (!stbtt_InitFont(&d.info, const_cast<unsigned char*>(data), 0)) {
        error = "is not a usable TrueType font";
        return nullptr;
    }
    // The typographic line metrics where the font has them: what its designer set for lines of
    // text. The horizontal header's are often taller, made to keep every glyph unclipped (VL
    // PGothic's span 1.27 em against a 1 em line).
    face->ascent_ = d.tables.ascent();
    face->descent_ = d.tables.descent();
    face->lineGap_ = d.tables.lineGap();
    return face;
}

FontFace::~FontFace() = default;

int FontFace::glyphIndex(char32_t codepoint) const { return d_->tables.glyphIndex(codepoint); }

int FontFace::glyphCount() const { return d_->tables.numGlyphs(); }

// Scales the em square, not ascent to descent: at 20 pixels a font of 1000 units per em gets 0.02.
float FontFace::scaleForPixelSize(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&d_->info, pixels); }

int FontFace::advance(int glyph) const { return d_->tables.advance(glyph); }

int FontFace::kerning(int glyph, int next) const { return d_->tables.kerning(glyph, next); }

GlyphAtlas& FontFace::atlas(int pixelSize) {
    auto& slot = atlases_[pixelSize];
    if (!slot) slot = std::make_unique<GlyphAtlas>(*this, pixelSize);
    return *slot;
}

// --- atlas ---------------------------------------------------------------------------------

namespace {
constexpr int kPadding = 1;   // empty pixels around each glyph, so linear sampling never bleeds
// Room for about twelve ems a side, in powers of two: size 20 needs 240 and gets 256, size 30
// needs 360 and gets 512, and size 200 stops at 2048.
int pageSideFor(int pixelSize) {
    int side = 256;
    while (side < pixelSize * 12 && side < 2048) side *= 2;
    return side;
}
}  // namespace

GlyphAtlas::GlyphAtlas(const FontFace& face, int pixelSize)
    : face_(face), pixelSize_(pixelSize), pageSide_(pageSideFor(pixelSize)) {}

// Packs glyphs left to right on shelves as tall as their tallest padded glyph. On a 256 page with
// the pen at 250, a glyph 10 wide needs 12 and starts a new shelf. Only the last page is filled,
// and the caller must have checked that the padded glyph fits a page.
Texture& GlyphAtlas::pageFor(int w, int h, int& x, int& y) {
    const int need = w + 2 * kPadding, needH = h + 2 * kPadding;
    if (!pages_.empty() && penX_ + need > pageSide_) {   // next shelf
        penX_ = 0;
        penY_ += shelf_;
        shelf_ = 0;
    }
    if (pages_.empty() || penY_ + needH > pageSide_) {
        Texture& t = pages_.emplace_back();
        t.name = "font:" + face_.name() + "@" + std::to_string(pixelSize_) + "#" + std::to_string(pages_.size() - 1);
        t.width = t.height = pageSide_;
        t.pixelArt = false;
        // White everywhere with alpha cleared below, so drawing a glyph only has to write alpha.
        t.rgba.assign(static_cast<std::size_t>(pageSide_) * pageSide_ * 4, 255);
        for (std::size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 0;
        penX_ = penY_ = shelf_ = 0;
    }
    x = penX_ + kPadding;
    y = penY_ + kPadding;
    penX_ += need;
    shelf_ = std::max(shelf_, needH);
    return pages_.back();
}

const GlyphSlot& GlyphAtlas::glyph(int glyphIndex) {
    if (glyphIndex < 0 || glyphIndex >= face_.d_->tables.numGlyphs()) glyphIndex = 0;   // the missing glyph
    auto found = slots_.find(glyphIndex);
    if (found != slots_.end()) return found->second;
    ++rasterised_;
    GlyphSlot slot;
    const stbtt_fontinfo* info = &face_.d_->info;
    const float scale = face_.scaleForPixelSize(static_cast<float>(pixelSize_));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    slot.left = x0;
    slot.top = y0;
    // A blank glyph such as a space, or one too large for a page, gets no pixels but is still
    // cached, so it is measured once.
    if (w > 0 && h > 0 && w + 2 * kPadding <= pageSide_ && h + 2 * kPadding <= pageSide_) {
        int px = 0, py = 0;
        Texture& page = pageFor(w, h, px, py);
        std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info, coverage.data(), w, h, w, scale, scale, glyphIndex);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                page.rgba[(static_cast<std::size_t>(py + row) * pageSide_ + px + col) * 4 + 3] =
                    coverage[static_cast<std::size_t>(row) * w + col];
        ++page.version;
        // The slot keeps the page's address, so adding to `pages_` must not move earlier pages.
        slot.page = &page;
        slot.x = px;
        slot.y = py;
        slot.w = w;
        slot.h = h;
    }
    return slots_.emplace(glyphIndex, slot).first->second;
}

}  // namespace engine
