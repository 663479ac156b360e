// The checked TrueType reader answers exactly as stb_truetype does on sound fonts (the game's
// own), and refuses cut or crafted files before stb_truetype would read past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/io/Files.h"
#include "engine/ui/TrueType.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

const char* kFonts[] = {"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf",
                        "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"};

TEST(TrueType, LookupsMatchStbTruetypeOnTheGamesFonts) {
    for (const char* path : kFonts) {
        SCOPED_TRACE(path);
        const std::string bytes = engine::Files::readText(path).value();
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        engine::TrueType tt;
        ASSERT_EQ(tt.open(data, bytes.size()), "");
        stbtt_fontinfo info{};
        ASSERT_TRUE(stbtt_InitFont(&info, data, 0));
        ASSERT_EQ(tt.numGlyphs(), info.numGlyphs);
        int mismatches = 0;
        for (char32_t cp = 0; cp < 0x30000; ++cp)
            mismatches += tt.glyphIndex(cp) != stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        EXPECT_EQ(mismatches, 0) << "glyph indices";
        mismatches = 0;
        for (int g = 0; g < tt.numGlyphs(); ++g) {
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, g, &advance, &bearing);
            mismatches += tt.advance(g) != advance;
        }
        EXPECT_EQ(mismatches, 0) << "advances";
        // Every pair of Latin letters, digits and punctuation, where kerning lives.
        int kerned = 0;
        mismatches = 0;
        for (char32_t a = 0x20; a < 0x7f; ++a)
            for (char32_t b = 0x20; b < 0x7f; ++b) {
                const int ga = tt.glyphIndex(a), gb = tt.glyphIndex(b);
                const int k = stbtt_GetGlyphKernAdvance(&info, ga, gb);
                kerned += k != 0;
                mismatches += tt.kerning(ga, gb) != k;
            }
        EXPECT_EQ(mismatches, 0) << "kerning";
        // The line metrics: OS/2's typographic ones (VL PGothic's differ from its header's).
        int ascent = 0, descent = 0, gap = 0;
        ASSERT_TRUE(stbtt_GetFontVMetricsOS2(&info, &ascent, &descent, &gap));
        EXPECT_EQ(tt.ascent(), ascent);
        EXPECT_EQ(tt.descent(), descent);
        EXPECT_EQ(tt.lineGap(), gap);
        if (std::string(path).find("Nanum") != std::string::npos) {
            EXPECT_GT(kerned, 0) << "a font with kerning";
        }
    }
}

TEST(TrueType, EveryCutOfARealFontIsRefusedOrSafe) {
    // Cut at many lengths: each is refused, or (when the cut only drops unread tables) its
    // lookups stay inside the bytes. Under the sanitizers an overread here would stop the test.
    const std::string bytes = engine::Files::readText(kFonts[0]).value();
    int refused = 0;
    for (std::size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 97 + 1) {
        const std::string part = bytes.substr(0, cut);
        engine::TrueType tt;
        if (!tt.open(reinterpret_cast<const unsigned char*>(part.data()), part.size()).empty()) {
            ++refused;
            continue;
        }
        for (char32_t cp : {U'A', U'g', U'가', U'한'}) (void)tt.advance(tt.glyphIndex(cp));
    }
    EXPECT_GE(refused, 90);
}

/// Big-endian reads and writes on a font file's bytes, and where its glyphs lie: enough to change
/// one glyph of a real font in place.
struct FontBytes {
    std::string bytes;
    std::uint32_t u16(std::size_t at) const {
        return (static_cast<unsigned char>(bytes[at]) << 8u) | static_cast<unsigned char>(bytes[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const { return (u16(at) << 16u) | u16(at + 2); }
    void put16(std::size_t at, std::uint32_t v) {
        bytes[at] = static_cast<char>(v >> 8);
        bytes[at + 1] = static_cast<char>(v);
    }
    std::size_t entry(const char* tag) const {   // its table's directory entry, 0 when none
        for (std::size_t i = 0; i < u16(4); ++i)
            if (bytes.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
        return 0;
    }
    std::size_t table(const char* tag) const {   // where its table starts, 0 when none
        const std::size_t at = entry(tag);
        return at ? u32(at + 8) : 0;
    }
    std::size_t glyph(std::size_t g) const {   // where glyph g's outline starts
        const std::size_t loca = table("loca"), glyf = table("glyf");
        return glyf + (u16(table("head") + 50) ? u32(loca + 4 * g) : 2 * u16(loca + 2 * g));
    }
    bool empty(std::size_t g) const { return glyph(g) == glyph(g + 1); }
    std::string open() const {
        engine::TrueType tt;
        return tt.open(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
};

/// The file with one table's directory entry changed: its length set to `length`.
std::string withTableLength(std::string bytes, const char* tag, std::uint32_t length) {
    FontBytes font{std::move(bytes)};
    const std::size_t at = font.entry(tag);
    if (at == 0) {
        ADD_FAILURE() << "no " << tag << " table";
        return font.bytes;
    }
    font.put16(at + 12, length >> 16);
    font.put16(at + 14, length & 0xffff);
    return font.bytes;
}

TEST(TrueType, ACraftedGlyphIsRefusedByName) {
    FontBytes base{engine::Files::readText(kFonts[0]).value()};
    const std::size_t glyphs = base.u16(base.table("maxp") + 4);
    std::size_t simple = 0, composite = 0;
    for (std::size_t g = 1; g < glyphs && (!simple || !composite); ++g) {
        if (base.empty(g)) continue;
        const auto contours = static_cast<std::int16_t>(base.u16(base.glyph(g)));
        if (contours > 0 && !simple) simple = g;
        // A composite whose first part is placed by an offset (the form every composite of the
        // game's fonts takes) and is followed by another: room for the offset to grow to 16 bits.
        if (contours < 0 && !composite && (base.u16(base.glyph(g) + 10) & 0x22) == 0x22) composite = g;
    }
    ASSERT_TRUE(simple && composite) << "the font has both kinds of outline";
    const struct {
        const char* what;
        std::size_t glyph;
        void (*change)(FontBytes&, std::size_t at);
        const char* why;
    } cases[] = {
        {"a simple outline whose instructions run past it", simple,
         [](FontBytes& f, std::size_t at) {
             const std::size_t contours = f.u16(at);
             f.put16(at + 10 + 2 * contours, 0xffff);
         },
         " is cut short"},
        {"a simple outline whose contours end out of order", simple,
         [](FontBytes& f, std::size_t at) { f.put16(at + 10, 0xffff); }, ": contours out of order"},
        {"a part moved so far that its own outline crosses 16-bit coordinates", composite,
         [](FontBytes& f, std::size_t at) {
             f.put16(at + 10, f.u16(at + 10) | 1);   // the offset in 16-bit words
             f.put16(at + 14, 32767 - 100);          // every outline of the font reaches past 100
         },
         ": a part lies beyond 16-bit coordinates"},
    };
    ASSERT_EQ(base.open(), "");
    for (const auto& c : cases) {
        FontBytes font = base;
        c.change(font, font.glyph(c.glyph));
        EXPECT_EQ(font.open(), "glyph " + std::to_string(c.glyph) + c.why) << c.what;
    }
}

TEST(TrueType, AnOs2TableTooShortForItsLineMetricsGivesTheHeadersOnes) {
    const std::string bytes = withTableLength(engine::Files::readText(kFonts[1]).value(), "OS/2", 70);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    engine::TrueType tt;
    ASSERT_EQ(tt.open(data, bytes.size()), "");
    stbtt_fontinfo info{};
    ASSERT_TRUE(stbtt_InitFont(&info, data, 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    EXPECT_EQ(tt.ascent(), ascent);
    EXPECT_EQ(tt.descent(), descent);
    EXPECT_EQ(tt.lineGap(), gap);
    EXPECT_NE(tt.ascent(), 860) << "not OS/2's";
}

TEST(TrueType, OnlyASingleFontWithTrueTypeOutlinesIsRead) {
    // An OpenType font with CFF outlines: a directory of one 'CFF ' table whose name index
    // claims 65535 entries in a few bytes, the kind of file that stops stb_truetype's CFF reader.
    std::string cff("OTTO\0\1\0\x10\0\0\0\0CFF \0\0\0\0\0\0\0\x1c\0\0\0\x0c", 28);
    cff += std::string("\1\0\4\1\xff\xff\4\0\0\0\0\0", 12);
    std::string collection = cff;
    collection.replace(0, 4, "ttcf");
    std::string unknown = cff;
    unknown.replace(0, 4, "wOFF");
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"CFF outlines", cff, "its outlines are CFF (an 'OTTO' OpenType font); only TrueType (glyf) outlines are read"},
        {"a collection", collection, "it is a font collection; only a single font is read"},
        {"a web font", unknown, "unknown font format"},
    };
    for (const auto& c : cases) {
        engine::TrueType tt;
        EXPECT_EQ(tt.open(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.why) << c.what;
    }
}

}  // namespace
