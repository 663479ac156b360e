// Nine-slice drawing: corners keep their pixel size, edges and centre stretch, the fill line cuts.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/CaseNames.h"
#include "UiScene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// One area with its border and what must come out. The border is given as left, bottom, right, top
// in sprite pixels: {2, 3, 5, 4} at a pixelSize of 4 gives left 8, bottom 12, right 20 and top 16.
struct SliceCase {
    const char* label;
    UIRect::Rect area;
    SliceBorder border;
    float pixelSize;
    int pieces;
    float left, right, bottom, top;   // canvas pixels the corners take
    float uLeft, uRight;              // where the left corner's picture ends and the right one's starts
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of SliceCase;
// failures then print the label.
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.label; }

class Slices : public ::testing::TestWithParam<SliceCase> {};

TEST_P(Slices, CornersKeepTheirSizeAndThePiecesTileTheArea) {
    const SliceCase& c = GetParam();
    // Three columns by three rows is the most a slicing can give, so the array needs nine places.
    SlicePiece p[9];
    // The sprite is 16 pixels wide and 12 high, which is why the expected u values are sixteenths.
    const int n = slicePieces(c.area, 16, 12, c.border, c.pixelSize, p);
    ASSERT_EQ(n, c.pieces) << c.label;
    float covered = 0;
    for (int i = 0; i < n; ++i) covered += p[i].area.width * p[i].area.height;
    EXPECT_NEAR(covered, c.area.width * c.area.height, 1e-2f) << c.label << ": pieces tile without gaps or overlaps";
    // The first piece is the bottom-left corner, the last the top-right one.
    EXPECT_FLOAT_EQ(p[0].area.x, c.area.x) << c.label;
    EXPECT_FLOAT_EQ(p[0].area.y, c.area.y) << c.label;
    EXPECT_FLOAT_EQ(p[n - 1].area.xMax(), c.area.xMax()) << c.label;
    EXPECT_FLOAT_EQ(p[n - 1].area.yMax(), c.area.yMax()) << c.label;
    // A lone piece covers the whole area and has no corners of its own, so the zero corner sizes
    // in its case are not compared.
    if (n > 1) {
        EXPECT_FLOAT_EQ(p[0].area.width, c.left) << c.label;
        EXPECT_FLOAT_EQ(p[0].area.height, c.bottom) << c.label;
        EXPECT_FLOAT_EQ(p[n - 1].area.width, c.right) << c.label;
        EXPECT_FLOAT_EQ(p[n - 1].area.height, c.top) << c.label;
        // The corner shows exactly its border of the sprite, however large the area.
        EXPECT_FLOAT_EQ(p[0].u1, c.uLeft) << c.label;
        EXPECT_FLOAT_EQ(p[n - 1].u0, c.uRight) << c.label;
    }
}

// The narrow case wants 40 + 20 pixels of side borders in a width of 30, so both are halved to 20
// and 10; the middle column vanishes and 2 by 3 pieces remain. In the last case the left border
// takes 10 of the 16 sprite pixels and the right one gets the 6 that are left, so both u values
// meet at 10/16.
INSTANTIATE_TEST_SUITE_P(
    Geometry, Slices,
    ::testing::Values(
        SliceCase{"a large panel at 6 pixels a pixel", {-780, -360, 1560, 720}, {4, 4, 4, 4}, 6, 9, 24, 24, 24, 24,
                  4.0f / 16, 12.0f / 16},
        SliceCase{"uneven borders", {0, 0, 400, 300}, {2, 3, 5, 4}, 4, 9, 8, 20, 12, 16, 2.0f / 16, 11.0f / 16},
        SliceCase{"too narrow: corners shrink together, no middle", {0, 0, 30, 300}, {4, 4, 2, 4}, 10, 6, 20, 10,
                  40, 40, 4.0f / 16, 14.0f / 16},
        SliceCase{"no border: one stretched piece", {10, 20, 50, 60}, {0, 0, 0, 0}, 4, 1, 0, 0, 0, 0, 0, 1},
        SliceCase{"borders past the middle are held to the sprite", {0, 0, 1000, 1000}, {10, 2, 10, 2}, 1, 9, 10, 6,
                  2, 2, 10.0f / 16, 10.0f / 16}));

TEST(SliceEdges, EmptyAreasAndSpritesGiveNoPieces) {
    SlicePiece p[9];
    EXPECT_EQ(slicePieces({0, 0, 0, 50}, 16, 16, {4, 4, 4, 4}, 2, p), 0);
    EXPECT_EQ(slicePieces({0, 0, 50, 50}, 0, 16, {4, 4, 4, 4}, 2, p), 0);
}

/// A sliced, filled bar drawn: nine quads at full, cut at the fill line with the texture cut too.
TEST(SlicedImage, DrawsNinePiecesAndCutsThemAtTheFill) {
    uitest::UiScene s;
    Texture tex;
    tex.width = 64;
    tex.height = 64;
    tex.rgba.assign(64 * 64 * 4, 255);
    // The sprite sits in the 64 by 64 atlas at x 16..32 and y 32..44. Rows count downwards there,
    // so its bottom edge is at 44 and the corner's upper edge 4 rows back, at 40.
    Sprite sprite{"bar", &tex, 16, 32, 16, 12};
    Image& bar = s.image("Bar", nullptr, {100, 100}, {400, 48});
    bar.sprite = &sprite;
    bar.type = ImageType::SlicedFilled;
    bar.border = {4, 4, 4, 4};
    bar.pixelSize = 4;
    s.frame();
    // Taken after the frame has laid the bar out, and used for both draws because the fill changes
    // no rectangle.
    const RectMapping m = bar.rectTransform()->mapping();

    SpriteBatch full;
    bar.draw(full, m, 0);
    ASSERT_EQ(full.quads().size(), 9u);
    const Quad& corner = full.quads()[0];
    EXPECT_FLOAT_EQ(corner.corners[1].x - corner.corners[0].x, 16) << "4 sprite pixels at 4 canvas pixels each";
    EXPECT_FLOAT_EQ(corner.uv[0].x, 16.0f / 64) << "the sprite's left edge in the atlas";
    EXPECT_FLOAT_EQ(corner.uv[0].y, 44.0f / 64) << "the bottom corner samples the sprite's bottom rows";
    EXPECT_FLOAT_EQ(corner.uv[2].x, 20.0f / 64);
    EXPECT_FLOAT_EQ(corner.uv[2].y, 40.0f / 64);

    // Half of 400 puts the cut at x 300. The right column starts at 484 and drops out whole; the
    // left and middle columns remain, three pieces each.
    bar.setFillAmount(0.5f);
    SpriteBatch half;
    bar.draw(half, m, 0);
    ASSERT_EQ(half.quads().size(), 6u) << "the right column lies past the fill line";
    float rightmost = 0;
    for (const Quad& q : half.quads()) rightmost = std::max(rightmost, q.corners[1].x);
    EXPECT_FLOAT_EQ(rightmost, 300) << "cut at half of 400 from x 100";
    // Pieces run left to right from the bottom row, so index 1 is the middle piece of that row. It
    // keeps 184 of its 368 pixels and so half of its 8 texture pixels, ending at (16 + 4 + 4) /
    // 64.
    const Quad& centre = half.quads()[1];
    EXPECT_NEAR(centre.uv[1].x, (16 + 4 + 8 * (200 - 16) / 368.0f) / 64, 1e-5f) << "the texture is cut, not squeezed";
}

}  // namespace
