// The checked TrueType reader answers exactly as stb_truetype does on sound fonts (the game's
// own), and refuses cut or crafted files before stb_truetype would read past their end.
#include <gtest/gtest.h>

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
                        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};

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
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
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

}  // namespace
