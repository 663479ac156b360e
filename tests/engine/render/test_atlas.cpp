/*
 * Checks how character maps and hex strings turn into RGBA pixels, and how an atlas packs images
 * into one texture. The pixel map and atlas tests share one small palette, and a helper reads
 * single texels back for comparison. The atlas tests add images first, then build, and only then
 * look sprites up, since adding after the build must throw.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/render/Atlas.h"

using namespace engine;

namespace {
// 'h' is half transparent, so a lost alpha value shows up. '.' has no entry yet reads back as
// fully transparent, while 'x' is an error.
const Palette kPalette{{'r', Rgba8{255, 0, 0, 255}}, {'g', Rgba8{0, 255, 0, 255}}, {'h', Rgba8{0, 0, 255, 128}}};

// Rows are stored one after another, 4 bytes per pixel: in a 3-wide texture, (1, 1) starts at byte
// (1 * 3 + 1) * 4 = 16. There is no bounds check, so callers must assert sizes first.
Rgba8 pixel(const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

TEST(PixelMap, CharactersBecomePixelsTopRowFirst) {
    // Blank lines, indentation and carriage returns must not count as pixels, which leaves 3 by 2.
    const Texture t = textureFromPixelMap("x", "\n  r.g\r\n  hrr\n\n", kPalette);
    ASSERT_EQ(t.width, 3);
    ASSERT_EQ(t.height, 2);
    EXPECT_EQ(pixel(t, 0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixel(t, 1, 0), (Rgba8{0, 0, 0, 0}));
    EXPECT_EQ(pixel(t, 2, 0), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(pixel(t, 0, 1), (Rgba8{0, 0, 255, 128}));
    EXPECT_GT(t.version, 0u);
}

TEST(PixelMap, AuthoringMistakesAreNamedInTheError) {
    struct Case {
        const char* rows;
        const char* fragment;
    };
    const Case cases[] = {
        {"rr\nrrr\n", "row 2 has 3 pixels"},
        {"rr\nrx\n", "row 2 uses 'x'"},
        {"\n\n", "has no rows"},
    };
    for (const Case& c : cases) {
        try {
            textureFromPixelMap("slime", c.rows, kPalette);
            // Reached only when nothing was thrown; the loop still goes on to the other cases.
            ADD_FAILURE() << "accepted " << c.rows;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("'slime'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(PixelMap, HexColours) {
    EXPECT_EQ(parseHexColor("#ff8000"), (Rgba8{255, 128, 0, 255}));
    EXPECT_EQ(parseHexColor("0a0B0c80"), (Rgba8{10, 11, 12, 128}));
    for (const char* bad : {"#ff80", "#gg0000", "", "#ff00000"}) EXPECT_THROW(parseHexColor(bad), std::runtime_error) << bad;
}

TEST(Atlas, PacksEveryImageWithoutOverlapAndKeepsItsPixels) {
    Atlas atlas("test", 256);
    // Different sizes, each a solid colour coded by its index.
    std::vector<std::pair<int, int>> sizes{{16, 16}, {30, 7}, {5, 40}, {64, 64}, {1, 1}, {33, 17}, {16, 16}, {50, 3}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Texture img;
        img.width = sizes[i].first;
        img.height = sizes[i].second;
        // All four channels get the same value, 10 for the first image up to 17 for the last, so
        // comparing red alone identifies the owner.
        img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, static_cast<std::uint8_t>(10 + i));
        atlas.addImage("img" + std::to_string(i), img, {0.5f, 0}, 32);
    }
    atlas.build();
    const Texture& t = atlas.texture();
    // A power of two shares no bits with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
    EXPECT_EQ(t.width & (t.width - 1), 0);
    EXPECT_EQ(t.height & (t.height - 1), 0);
    EXPECT_GT(t.version, 0u);

    std::set<std::pair<int, int>> used;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        const Sprite& s = atlas.sprite("img" + std::to_string(i));
        EXPECT_EQ(s.texture, &t);
        EXPECT_EQ(s.w, sizes[i].first);
        EXPECT_EQ(s.h, sizes[i].second);
        EXPECT_EQ(s.pivot, (Vector2{0.5f, 0}));
        EXPECT_FLOAT_EQ(s.pixelsPerUnit, 32);
        // These four stop the test on failure because the loop below reads one pixel beyond each
        // side of the sprite.
        ASSERT_GE(s.x, 1);
        ASSERT_GE(s.y, 1);
        ASSERT_LE(s.x + s.w + 1, t.width);
        ASSERT_LE(s.y + s.h + 1, t.height);
        // Its area plus the 1-pixel border is its own, and holds its colour (the border repeats the edge).
        for (int y = s.y - 1; y < s.y + s.h + 1; ++y)
            for (int x = s.x - 1; x < s.x + s.w + 1; ++x) {
                // insert reports false for a texel an earlier sprite already claimed, so
                // overlapping borders fail too.
                EXPECT_TRUE(used.insert({x, y}).second) << x << "," << y;
                EXPECT_EQ(pixel(t, x, y).r, 10 + i);
            }
    }
}

TEST(Atlas, RefusesDuplicatesUnknownNamesAndOverflow) {
    Atlas atlas("small", 32);
    const Texture img = textureFromPixelMap("a", "rr\nrr\n", kPalette);
    atlas.addImage("a", img);
    EXPECT_THROW(atlas.addImage("a", img), std::runtime_error);
    Texture broken;
    // The size says 4 by 4, but rgba stays empty instead of holding 64 bytes.
    broken.width = broken.height = 4;
    EXPECT_THROW(atlas.addImage("broken", broken), std::runtime_error);
    atlas.build();
    EXPECT_THROW(atlas.sprite("missing"), std::runtime_error);
    EXPECT_EQ(atlas.findSprite("missing"), nullptr);
    EXPECT_THROW(atlas.addImage("late", img), std::runtime_error);

    Atlas tiny("tiny", 32);
    for (int i = 0; i < 3; ++i) tiny.addPixelMap("p" + std::to_string(i), std::string(10, 'r') + "\n" + std::string(10, 'r'), kPalette);
    tiny.addPixelMap("wide", std::string(40, 'g'), kPalette);
    EXPECT_THROW(tiny.build(), std::runtime_error);   // 40 pixels never fit in 32
}
