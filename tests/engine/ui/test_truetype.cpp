// The checked TrueType reader answers exactly as stb_truetype does on sound fonts (the game's
// own), and refuses cut or crafted files before stb_truetype would read past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

/// The file with one table's directory entry changed: its length set to `length`.
std::string withTableLength(std::string bytes, const char* tag, std::uint32_t length) {
    const std::size_t count = (static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * i;
        if (bytes.compare(at, 4, tag) != 0) continue;
        for (int b = 0; b < 4; ++b) bytes[at + 12 + static_cast<std::size_t>(b)] = static_cast<char>(length >> (24 - 8 * b));
        return bytes;
    }
    ADD_FAILURE() << "no " << tag << " table";
    return bytes;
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
