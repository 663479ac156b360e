#pragma once
// The tables of a TrueType file that text needs, with every read checked against the file's
// length. stb_truetype trusts its input: a cut or crafted file sends it past the end of its
// buffer. So a file is checked here before stb sees it (the table directory, the glyph outlines
// it rasterises), and the lookups it would do unchecked on every character (character map,
// advances, kerning) are done here instead, with the same results for a sound file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TrueType {
public:
    /// Checks the file (which must outlive this object). Empty when it can be used, else the reason.
    std::string open(const unsigned char* data, std::size_t size);

    int numGlyphs() const { return numGlyphs_; }
    int glyphIndex(char32_t codepoint) const;        // 0: no glyph for it
    int advance(int glyph) const;                    // font units
    int kerning(int glyph, int next) const;          // font units; kern table or GPOS pair adjustment
    /// Line metrics in font units: OS/2's typographic ones where the font has them, else the
    /// horizontal header's.
    int ascent() const;
    int descent() const;
    int lineGap() const;

    // Checked big-endian reads at absolute offsets; out of range reads 0 and is never acted on.
    bool in(std::uint64_t at, std::uint64_t n) const { return at <= size_ && n <= size_ - at; }
    std::uint32_t u8(std::uint64_t at) const { return in(at, 1) ? data_[at] : 0; }
    std::uint32_t u16(std::uint64_t at) const { return in(at, 2) ? (data_[at] << 8u) | data_[at + 1] : 0; }
    std::int32_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const { return (u16(at) << 16u) | u16(at + 2); }

private:
    struct Table {
        std::uint64_t offset = 0, length = 0;
        bool found() const { return offset > 0; }   // as stb_truetype tells a table is there
    };
    Table table(const char tag[5]) const;
    struct GlyphCheck {
        std::vector<std::uint8_t> state;   // per glyph: 0 unseen, 1 being checked, 2 sound
        std::vector<double> bound;         // per sound glyph: the largest coordinate it reaches
        int failed = -1;                   // the glyph a failure names
    };
    std::string checkGlyphs() const;
    const char* checkGlyph(int glyph, int depth, GlyphCheck& check) const;
    const char* checkOutline(int glyph, int depth, GlyphCheck& check) const;
    struct SimpleOutline {
        std::uint64_t points = 0;          // from the last contour's end
        std::uint64_t flags = 0;           // where the point flags start
        std::int64_t previousEnd = -1;     // the end point of the contour before the last
        bool ordered = true;               // contour ends rise
    };
    SimpleOutline simpleOutline(std::uint64_t a, std::uint64_t contours) const;
    const char* checkSimpleGlyph(std::uint64_t a, std::uint64_t b, std::uint64_t contours) const;
    double simpleReach(int glyph) const;   // of a glyph checkSimpleGlyph passed
    const char* checkCompositeGlyph(std::uint64_t a, std::uint64_t b, int depth, GlyphCheck& check, double& reach) const;
    bool glyphRange(int glyph, std::uint64_t& begin, std::uint64_t& end) const;
    int gposKerning(int glyph, int next) const;
    int kernKerning(int glyph, int next) const;
    bool typographic() const;

    const unsigned char* data_ = nullptr;
    std::uint64_t size_ = 0;
    Table head_, hhea_, hmtx_, loca_, glyf_, kern_, gpos_, os2_;
    std::uint64_t indexMap_ = 0;                     // the character map stb_truetype would choose
    int numGlyphs_ = 0;
    int longMetrics_ = 0;                            // hhea numOfLongHorMetrics
    int locaFormat_ = 0;
};

}  // namespace engine
