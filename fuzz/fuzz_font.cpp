// The font reader: a TrueType file is refused, or every lookup and every glyph it draws stays
// inside its bytes. The text engine's own calls are made: glyphs of Latin, kana and Hangul,
// advances, kerning, and glyphs rasterised at two sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/FontFace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto face = engine::FontFace::fromBytes("fuzz", std::string(reinterpret_cast<const char*>(data), size), error);
    if (!face) return 0;
    (void)face->scaleForPixelSize(24);
    int previous = 0;
    for (char32_t cp : {U'A', U'V', U'a', U'g', U' ', U'0', U'あ', U'漢', U'가', U'한', U'\U0001F600'}) {
        const int g = face->glyphIndex(cp);
        (void)face->advance(g);
        (void)face->kerning(previous, g);
        (void)face->atlas(24).glyph(g);
        previous = g;
    }
    // Glyphs by number too: the tail of the file is where a crafted outline would sit.
    for (int g = 0; g < face->glyphCount() && g < 64; ++g) (void)face->atlas(60).glyph(g);
    return 0;
}
