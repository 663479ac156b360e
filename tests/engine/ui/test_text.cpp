/*
 * Checks how text is broken into lines, placed, drawn and decoded, from raw UTF-8 bytes up to
 * pixels of a rendered picture. Most tests set fields on a Text in a fresh UiScene, call layout()
 * and measure the placed glyphs in the rectangle's local coordinates, where y grows upward. Others
 * go a step further and submit the screen to a SpriteBatch, then look at the quads, the picture or
 * the atlas counters. The fixture's tests share one FontLibrary, so its atlases may already be
 * filled by an earlier test. Tests that count glyphs or make loading fail therefore build a
 * library of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "UiScene.h"
#include "engine/core/Log.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/FontLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiScene;

namespace {
// Candidate paths for one font, tried in order: a later file serves when an earlier one is
// missing. With none of them installed, load throws FontError and the tests built on it cannot
// run.
const std::vector<std::string> kRounded = {"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf",
                                           "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf"};
const std::vector<std::string> kJapanese = {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"};

// Starts inside out, so the first glyph replaces all four values. A layout with no glyphs leaves
// x0 above x1, and a width taken from it is a huge negative number.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
// Measures glyph quads, not line boxes: a space adds nothing, and the result is tighter than the
// font size suggests.
Bounds boundsOf(const TextLayoutResult& l) {
    Bounds b;
    for (const auto& g : l.glyphs) {
        b.x0 = std::min(b.x0, g.x0);
        b.y0 = std::min(b.y0, g.y0);
        b.x1 = std::max(b.x1, g.x1);
        b.y1 = std::max(b.y1, g.y1);
    }
    return b;
}

// The fonts live for the whole suite, while googletest builds a new fixture, and so a new scene,
// for each test. Elements made by one test are gone in the next; glyphs rasterised by one are
// still there.
class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fonts = new FontLibrary();
        fonts->load("BMJUA_ttf", kRounded);
        fonts->load("Arial", kJapanese);
    }
    // Runs after the last fixture is destroyed, so no Text is left holding a pointer into the
    // library.
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }
    // Makes a Text whose rectangle has its pivot at the bottom left, so local x runs from 0 to
    // size.x and local y from 0 to size.y wherever pos lies. The font name must be one loaded in
    // SetUpTestSuite, as get throws for an unknown one. The scene's world owns the returned
    // component.
    Text& text(const char* name, Vector2 pos, Vector2 size, const std::string& s, const char* font, float px = 48) {
        auto& t = scene.rect(name, nullptr, pos, size).gameObject().addComponent<Text>();
        t.text = s;
        t.font = &fonts->get(font);
        t.fontSize = px;
        return t;
    }
    static FontLibrary* fonts;
    UiScene scene;
};
FontLibrary* TextTest::fonts = nullptr;
}  // namespace

TEST_F(TextTest, EnglishJapaneseAndKoreanAllDraw) {
    struct Line {
        const char* text;
        const char* font;
        // Spaces are left out: "Level Up" has eight characters but seven glyphs, and the Korean
        // line four characters but three.
        std::size_t glyphs;   // characters with pixels
    } lines[] = {{"Level Up", "BMJUA_ttf", 7}, {"レベルアップ", "Arial", 6}, {"레벨 업", "BMJUA_ttf", 3}};
    const Color ink{1, 0.85f, 0.2f, 1}, paper{0.08f, 0.08f, 0.12f, 1};
    std::vector<Text*> texts;
    for (int i = 0; i < 3; ++i) {
        // The rows start at y 260, 140 and 20 and are 100 high, which leaves a 20 pixel gap
        // between them for the spill check below.
        Text& t = text("Line", {20, 260.0f - 120.0f * static_cast<float>(i)}, {760, 100}, lines[i].text, lines[i].font, 72);
        t.color = ink;
        t.alignment = TextAlign::MiddleLeft;
        texts.push_back(&t);
    }
    scene.frame();

    SpriteBatch batch;
    scene.ui.submitScreen(batch);
    const Picture px = renderOffscreen(batch, paper);
    std::filesystem::path out = std::filesystem::path(HORDELINE_ASSETS_DIR).parent_path() / "build";
    std::filesystem::create_directories(out);
    ASSERT_NO_THROW(savePng(px, (out / "ui-three-languages.png").string()));

    for (int i = 0; i < 3; ++i) {
        const TextLayoutResult& l = texts[static_cast<std::size_t>(i)]->layout();
        EXPECT_EQ(l.glyphs.size(), lines[i].glyphs) << lines[i].text << ": every character found a glyph";
        for (const auto& g : l.glyphs)
            EXPECT_NE(g.page->name.find(lines[i].font), std::string::npos) << lines[i].text << " drawn in its own font";
        // Must repeat the row position used when the texts were made.
        const int y0 = 260 - 120 * i;
        const int inked = px.countDifferent(paper, 20, y0, 780, y0 + 100);
        EXPECT_GT(inked, 1500) << lines[i].text << " left pixels on the canvas";
        // Looks at the ten pixels under the row. For the middle row that is y 130 to 140, clear of
        // the row below, which ends at 120.
        EXPECT_EQ(px.countDifferent(paper, 0, y0 - 10, 800, y0), 0) << "nothing spills below " << lines[i].text;
    }
    // The drawn colour is the text's colour where a glyph is solid.
    int solid = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const Color c = px.pixel(x, y);
            // Adds one for a pixel whose three channels all match the ink. Antialiased edges mix
            // ink with paper and do not count, so only glyph interiors do.
            solid += std::abs(c.r - ink.r) < 0.01f && std::abs(c.g - ink.g) < 0.01f && std::abs(c.b - ink.b) < 0.01f;
        }
    EXPECT_GT(solid, 500);
}

TEST(TextAtlas, GlyphsAreRasterisedOnceAndTheAtlasIsReused) {
    FontLibrary lib;   // its own, so the counts start from nothing
    const Font& font = lib.load("BMJUA_ttf", kRounded);
    UiScene s;
    auto& t = s.rect("Title", nullptr, {0, 0}, {800, 100}).gameObject().addComponent<Text>();
    t.font = &font;
    t.fontSize = 40;
    t.text = "Level Up";
    // Fetched before the first draw, so the zero below shows that setting the font, size and
    // string rasterises nothing by itself.
    GlyphAtlas& atlas = font.face()->atlas(40);
    EXPECT_EQ(atlas.rasterisedCount(), 0);

    SpriteBatch batch;
    s.ui.submitScreen(batch);
    EXPECT_EQ(atlas.rasterisedCount(), 7) << "L e v l U p and the space, each once";
    // Seven again, but a different count: e is drawn twice and the space gives no quad, whereas
    // the atlas counts e once and the space too.
    EXPECT_EQ(batch.quads().size(), 7u);
    ASSERT_EQ(atlas.pages().size(), 1u);
    // A copy, to compare with after later draws; the page's own number moves on when a glyph is
    // added.
    const auto version = atlas.pages()[0].version;

    batch.clear();
    t.color = Color::red();   // a new colour needs no new glyphs
    t.rectTransform()->setAnchoredPosition({300, 300});
    s.ui.submitScreen(batch);
    EXPECT_EQ(atlas.rasterisedCount(), 7) << "the second draw rasterises nothing";
    EXPECT_EQ(atlas.pages()[0].version, version) << "and leaves the page alone";
    EXPECT_EQ(batch.quads().size(), 7u);

    // The batch is not cleared from here on, so only the atlas counters mean anything, not the
    // number of quads.
    t.text = "lvl Level";   // letters already in the atlas
    s.ui.submitScreen(batch);
    EXPECT_EQ(atlas.rasterisedCount(), 7);
    t.text = "Levels";      // one new letter
    s.ui.submitScreen(batch);
    EXPECT_EQ(atlas.rasterisedCount(), 8);
    EXPECT_GT(atlas.pages()[0].version, version) << "a new glyph bumps the page for the back end";

    // Another size has its own atlas; many glyphs spill onto new pages, and the first page stays.
    GlyphAtlas& other = font.face()->atlas(20);
    EXPECT_NE(&other, &atlas);
    const Texture* first = nullptr;
    // Asks the atlas directly for 600 consecutive Hangul syllables, enough to overflow one page
    // without laying out any text.
    for (char32_t c = U'가'; c < U'가' + 600; ++c) {
        const GlyphSlot& g = other.glyph(font.face()->glyphIndex(c));
        if (!first) first = g.page;
    }
    EXPECT_GT(other.pages().size(), 1u);
    // Compares addresses, not contents. A page container that relocated its elements while growing
    // would fail here, and would leave the page pointers in already placed glyphs dangling.
    EXPECT_EQ(&other.pages()[0], first) << "pages never move: quads may point into them";
    // The full 600 also shows that the font has each syllable: missing ones would share glyph
    // index 0 and be counted once.
    EXPECT_EQ(other.rasterisedCount(), 600);
}

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapWithinTheRectangle) {
    Text& t = text("Desc", {100, 100}, {230, 400}, "one two three four", "BMJUA_ttf", 40);
    t.alignment = TextAlign::UpperLeft;
    const TextLayoutResult& wrapped = t.layout();
    EXPECT_GT(wrapped.lines, 1);
    const Bounds b = boundsOf(wrapped);
    // The limit is 230 and not 330, although the rectangle sits at x 100, because glyph positions
    // are local. The extra unit allows for rounding at the glyph's edge.
    EXPECT_LE(b.x1, 231.0f) << "no glyph passes the right edge of 230 (local x " << b.x1 << ")";
    // The words have 3 + 3 + 5 + 4 letters; spaces place no glyph, whether or not a line breaks
    // there.
    EXPECT_EQ(wrapped.glyphs.size(), 15u) << "wrapping loses no letters";

    t.wrap = false;
    EXPECT_EQ(t.layout().lines, 1);

    t.wrap = true;
    t.text = "lv1\nMax";
    EXPECT_EQ(t.layout().lines, 2);
    const auto& g = t.layout().glyphs;
    ASSERT_EQ(g.size(), 6u);
    // The newline places no glyph, so 0 to 2 are "lv1" and 3 is the M. Lower on the screen means a
    // smaller y, hence the top of M against the bottom of l.
    EXPECT_LT(g[3].y1, g[0].y0 + 1) << "the second line lies below the first";

    // Japanese has no spaces: it breaks between characters.
    t.font = &fonts->get("Arial");
    t.text = "レベルアップレベルアップレベルアップ";
    const TextLayoutResult& cjk = t.layout();
    EXPECT_GE(cjk.lines, 3);
    EXPECT_EQ(cjk.glyphs.size(), 18u);
    EXPECT_LE(boundsOf(cjk).x1, 231.0f);

    // Korean breaks at its spaces, not inside a word.
    t.font = &fonts->get("BMJUA_ttf");
    t.text = "칼날 칼날 칼날 칼날";
    const TextLayoutResult& ko = t.layout();
    EXPECT_GE(ko.lines, 2);
    EXPECT_EQ(ko.glyphs.size(), 8u);
    // Each word has two syllables, so glyphs 0 and 1, 2 and 3 and so on are pairs. A break inside
    // a word would put a pair a whole line apart, far beyond the tolerance of 4.
    for (std::size_t i = 0; i + 1 < ko.glyphs.size(); i += 2)
        EXPECT_NEAR(ko.glyphs[i].y0, ko.glyphs[i + 1].y0, 4.0f) << "the two syllables of a word share a line";
}

TEST_F(TextTest, AJapaneseClosingMarkNeverBeginsALine) {
    // Ten characters fill the line exactly; a mark that would begin the second takes the tenth with it.
    Text& t = text("Explain", {0, 0}, {1000, 400}, "\u3042", "Arial", 40);
    t.alignment = TextAlign::UpperLeft;
    const float one = t.layout().glyphs[0].x1 - t.layout().glyphs[0].x0;
    ASSERT_GT(one, 0);
    // The distance between the left edges of two equal characters is the full step from one to the
    // next, including the blank space around the ink that the glyph's own width leaves out.
    const float advance = [&] {
        t.text = "\u3042\u3042";
        return t.layout().glyphs[1].x0 - t.layout().glyphs[0].x0;
    }();
    // Room for ten steps plus one unit of slack against rounding, so ten characters fit and an
    // eleventh does not.
    t.rectTransform()->sizeDelta = {10 * advance + 1, 400};
    struct Case {
        const char* text;
        std::size_t firstLine;   // glyphs on the first line
    };
    // In the first three cases the eleventh character is a full stop, a comma or a small kana,
    // which may not begin a line, so the tenth moves down with it and nine stay. In the last it is
    // an ordinary kana, which may, and all ten stay.
    for (const Case& c : {Case{"あいうえおかきくけこ。", 9}, Case{"あいうえおかきくけこ、さ", 9},
                          Case{"あいうえおかきくけこっと", 9}, Case{"あいうえおかきくけこさし", 10}}) {
        t.text = c.text;
        const TextLayoutResult& l = t.layout();
        ASSERT_EQ(l.lines, 2) << c.text;
        // Counts glyphs lying wholly above the last one. With exactly two lines, asserted just
        // before, these are the glyphs of the first line.
        std::size_t first = 0;
        while (first < l.glyphs.size() && l.glyphs[first].y0 > l.glyphs.back().y1) ++first;
        EXPECT_EQ(first, c.firstLine) << c.text;
    }
}

TEST_F(TextTest, AnEllipsisCutsEachLineToTheRectangleAndLeavesShortOnesWhole) {
    Text& t = text("Name", {0, 0}, {300, 60}, "Ada", "BMJUA_ttf", 34);
    // Without wrapping, an overlong line has no other way to fit, so the cut alone is tested.
    t.wrap = false;
    t.ellipsis = true;
    t.alignment = TextAlign::MiddleLeft;
    EXPECT_EQ(t.layout().glyphs.size(), 3u) << "a name that fits is left whole";

    // The ellipsis alone, to know its glyph by its width.
    t.text = "\u2026";
    const float markWidth = boundsOf(t.layout()).x1 - boundsOf(t.layout()).x0;
    ASSERT_EQ(t.layout().glyphs.size(), 1u);

    t.text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\nshort";
    const TextLayoutResult& l = t.layout();
    EXPECT_EQ(l.lines, 2);
    EXPECT_LE(l.width, 300.5f) << "the cut line fits its rectangle";
    EXPECT_LE(boundsOf(l).x1, 300.5f);
    // A lower bound, so that cutting far too early fails as well: the line may fall short by two
    // mark widths and 40 units, about the room of a letter that no longer fitted.
    EXPECT_GT(l.width, 300.0f - 2 * markWidth - 40) << "and it keeps as much as fits";
    // The first line is some W and the ellipsis; the second stays whole.
    std::size_t first = 0;
    while (first < l.glyphs.size() && l.glyphs[first].y0 > l.glyphs.back().y1) ++first;
    // At least one W must survive before the mark; this also keeps the index first - 1 below
    // valid.
    ASSERT_GE(first, 2u);
    EXPECT_EQ(l.glyphs.size() - first, 5u) << "\"short\" is left whole";
    const PlacedGlyph& mark = l.glyphs[first - 1];
    EXPECT_NEAR(mark.x1 - mark.x0, markWidth, 0.5f) << "the first line ends in the ellipsis";

    // A name far past any row (an answer from outside) is cut the same way, to one line.
    t.text = std::string(20000, 'W') + " " + std::string(20000, 'i');
    EXPECT_EQ(t.layout().lines, 1);
    EXPECT_LE(boundsOf(t.layout()).x1, 300.5f);
    // The thousands of characters beyond the edge must not be placed and merely hidden: the glyph
    // list itself stays short.
    EXPECT_LT(t.layout().glyphs.size(), 40u);

    // Nothing is cut where the rectangle has no width to keep to.
    t.rectTransform()->sizeDelta = {0, 60};
    t.text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    EXPECT_EQ(t.layout().glyphs.size(), 32u);
}

TEST_F(TextTest, TheNineAlignmentsPlaceTheBlockInTheRectangle) {
    Text& t = text("Label", {0, 0}, {600, 300}, "Max", "BMJUA_ttf", 40);
    const UIRect::Rect area = t.rectTransform()->rect();   // pivot at the bottom left: 0..600, 0..300
    for (int a = 0; a < 9; ++a) {
        // Relies on the enum running row by row from the upper left. Value 5, for instance, gives
        // column 2 and row 1: right edge, middle height.
        t.alignment = static_cast<TextAlign>(a);
        const Bounds b = boundsOf(t.layout());
        const int column = a % 3, row = a / 3;
        const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        if (column == 0) {
            EXPECT_LT(b.x0 - area.xMin(), 10.0f) << a;
        }
        if (column == 1) {
            EXPECT_NEAR(cx, area.center().x, 10.0f) << a;
        }
        if (column == 2) {
            EXPECT_LT(area.xMax() - b.x1, 10.0f) << a;
        }
        // The vertical limits are wider than the horizontal ones because the line's height is
        // aligned, while the bounds cover only the ink of "Max", which does not fill that height.
        if (row == 0) {
            EXPECT_LT(area.yMax() - b.y1, 20.0f) << a;
        }
        if (row == 1) {
            EXPECT_NEAR(cy, area.center().y, 15.0f) << a;
        }
        if (row == 2) {
            EXPECT_LT(b.y0 - area.yMin(), 20.0f) << a;
        }
        // Holds for all nine values: alignment may shift the block but not push it out of the
        // rectangle by more than a unit.
        EXPECT_GE(b.x0, area.xMin() - 1) << a;
        EXPECT_LE(b.x1, area.xMax() + 1) << a;
        EXPECT_GE(b.y0, area.yMin() - 1) << a;
        EXPECT_LE(b.y1, area.yMax() + 1) << a;
    }
}

TEST_F(TextTest, CharactersAFontLacksComeFromTheOtherFonts) {
    FontFace& japanese = *fonts->get("Arial").face();
    // Index 0 is the font's "missing glyph". Should the installed font ever gain Hangul, this
    // stops the test before it passes without any fallback taking place.
    ASSERT_EQ(japanese.glyphIndex(U'레'), 0) << "the Japanese font has no Hangul";
    Text& t = text("Name", {0, 0}, {600, 100}, "레벨", "Arial", 40);
    const TextLayoutResult& l = t.layout();
    ASSERT_EQ(l.glyphs.size(), 2u);
    // The page's name carries the name of the font it was rasterised from, which tells where the
    // glyph came from.
    EXPECT_NE(l.glyphs[0].page->name.find("BMJUA_ttf"), std::string::npos);
}

TEST_F(TextTest, SizesOutsideTheUsualRangeStaySafe) {
    Text& t = text("Big", {0, 0}, {1920, 1080}, "A", "BMJUA_ttf", 2000);
    t.wrap = false;
    const Bounds b = boundsOf(t.layout());
    EXPECT_GT(b.y1 - b.y0, 1000.0f) << "drawn big, from a glyph rasterised at a bounded size";
    EXPECT_LE(t.layout().glyphs[0].page->width, 2048);
    // Zero and negative sizes give an empty layout, not an error or mirrored glyphs.
    t.fontSize = 0;
    EXPECT_TRUE(t.layout().glyphs.empty());
    t.fontSize = -5;
    EXPECT_TRUE(t.layout().glyphs.empty());
}

TEST(Fonts, AMissingOrBrokenFontIsOneClearError) {
    FontLibrary lib;
    try {
        lib.load("BMJUA_ttf", {"/nonexistent/Round.ttf"});
        FAIL() << "a missing font must not load";
    } catch (const FontError& e) {
        // The message must name both the font asked for and the path tried, so that the log alone
        // is enough to find the cause.
        const std::string what = e.what();
        EXPECT_NE(what.find("BMJUA_ttf"), std::string::npos);
        EXPECT_NE(what.find("/nonexistent/Round.ttf"), std::string::npos);
        EXPECT_EQ(what.find('\n'), std::string::npos) << "one line";
    }
    // The second file of the list serves when the first is missing.
    EXPECT_EQ(lib.load("BMJUA_ttf", {"/nonexistent/Round.ttf", kRounded[1]}).path, kRounded[1]);

    const auto junk = std::filesystem::temp_directory_path() / "hordeline-not-a-font.ttf";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before load opens the file.
    std::ofstream(junk) << "this is not a font at all";
    EXPECT_THROW(lib.load("Junk", {junk.string()}), FontError);
    std::filesystem::remove(junk);
    // A failed load leaves no entry behind. For an unknown name get throws, while find returns
    // null.
    EXPECT_THROW(lib.get("Junk"), FontError);
    EXPECT_EQ(lib.find("Junk"), nullptr);

    // A font made by hand whose file is missing draws nothing and says so once.
    Log::setEcho(false);
    // Empties the log so that the count at the end covers only this scene.
    Log::clear();
    UiScene s;
    Font lost{"Arial", "/nonexistent/VL-PGothic-Regular.ttf"};
    auto& t = s.rect("T", nullptr, {0, 0}, {100, 100}).gameObject().addComponent<Text>();
    t.font = &lost;
    t.text = "hello";
    SpriteBatch batch;
    // Drawn twice on purpose: a report made on each draw would be counted twice below.
    s.ui.submitScreen(batch);
    s.ui.submitScreen(batch);
    EXPECT_TRUE(batch.quads().empty());
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("/nonexistent/VL-PGothic-Regular.ttf") != std::string::npos; }),
              1);
}


TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    // Each rejected byte gives one U+FFFD, so a cut or forbidden sequence of two or three bytes
    // yields two or three of them, and decoding goes on with the next byte. The literal with \xFF
    // is split because a hex escape takes in every hex digit that follows, and b is one.
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"Level", U"Level"},
        {"레벨", U"레벨"},
        {"a\xFF" "b", U"a\uFFFD" "b"},
        {"\xE3\x83", U"\uFFFD\uFFFD"},                 // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                 // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},       // a surrogate
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}
