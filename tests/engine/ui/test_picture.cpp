// A level-up screen drawn offscreen: the picture is written to build/ui-level-up.png for a look,
// and the test checks the things a player would notice first.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiScene;

namespace {
// Adds a rectangle that follows its parent: min and max are fractions of the parent's size.
// sizeDelta is added to the anchored span, so it is negative twice the inset: an inset of 16 takes
// 32 off the width, 16 from each side.
UIRect& stretch(UiScene& s, const char* name, GameObject* parent, Vector2 min, Vector2 max, Vector2 inset = {}) {
    auto& r = s.world.createObject(name, parent).addComponent<UIRect>();
    r.anchorMin = min;
    r.anchorMax = max;
    r.sizeDelta = {-inset.x * 2, -inset.y * 2};
    r.setAnchoredPosition({0, 0});
    return r;
}
// Puts a text on the rectangle's own object. The text keeps a pointer to the font, so the font has
// to outlive it; the string is copied.
Text& label(UIRect& r, const Font& font, const std::string& s, float size, TextAlign a, Color c = Color::white()) {
    auto& t = r.gameObject().addComponent<Text>();
    t.font = &font;
    t.text = s;
    t.fontSize = size;
    t.alignment = a;
    t.color = c;
    return t;
}
}  // namespace

TEST(UIPicture, ALevelUpScreenDrawsItsCardsBarAndTexts) {
    // Declared before the scene and therefore destroyed after it, since the texts in the scene
    // point at these fonts.
    FontLibrary fonts;
    const Font& round = fonts.load("BMJUA_ttf", {"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf"});
    const Font& gothic = fonts.load("Arial", {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"});
    UiScene s;
    const Color sky{0.10f, 0.12f, 0.20f, 1}, gold{1, 0.8f, 0.2f, 1}, grey{0.3f, 0.3f, 0.35f, 1};
    stretch(s, "Back", s.canvas, {0, 0}, {1, 1}).gameObject().addComponent<Image>().color = sky;

    auto& barBack = stretch(s, "ExpBar", s.canvas, {0, 1}, {1, 1});
    barBack.pivot = {0.5f, 1};
    // Stretched across the top, the bar is 1920 - 80 = 1840 wide, from x 40 to 1880. Its pivot is
    // the top edge, so at -30 it covers y 1010 to 1050.
    barBack.sizeDelta = {-80, 40};
    barBack.setAnchoredPosition({0, -30});
    barBack.gameObject().addComponent<Image>().color = grey;
    auto& fill = stretch(s, "Fill", &barBack.gameObject(), {0, 0}, {1, 1}).gameObject().addComponent<Image>();
    fill.color = gold;
    fill.type = ImageType::Filled;
    fill.setFillAmount(0.4f);

    struct Card {
        const char* title;
        const Font* font;
        const char* text;
        const char* level;
    } cards[] = {{"Slash", &round, "Cuts the nearest monsters\nDamage +20%", "lv1"},
                 {"ファイア", &gothic, "周りの敵を焼き尽くす炎の爆発", "lv3"},
                 {"칼날 회전", &round, "영웅 주위를 도는 칼날이 하나 늘어납니다", "Max"}};
    std::vector<Image*> faces;
    for (int i = 0; i < 3; ++i) {
        // Centres at x 560, 960 and 1360. The first card covers x 380 to 740, and all three cover
        // y 240 to 760.
        auto& card = s.rect("Card", nullptr, {560.0f + 400.0f * static_cast<float>(i), 500}, {360, 520}, {0, 0},
                            {0.5f, 0.5f});
        auto& face = card.gameObject().addComponent<Image>();
        face.color = {0.95f, 0.93f, 0.88f, 1};
        faces.push_back(&face);
        // Title, text and level share the card's height at 15% and 80%, which is y 318 and 656.
        // The pixel counts at the end use these borders.
        auto& title = stretch(s, "Title", &card.gameObject(), {0, 0.8f}, {1, 1}, {16, 8});
        label(title, *cards[i].font, cards[i].title, 52, TextAlign::MiddleCenter, {0.2f, 0.15f, 0.1f, 1});
        auto& desc = stretch(s, "Desc", &card.gameObject(), {0, 0.15f}, {1, 0.8f}, {24, 12});
        label(desc, *cards[i].font, cards[i].text, 34, TextAlign::UpperLeft, {0.25f, 0.25f, 0.3f, 1});
        auto& lv = stretch(s, "Level", &card.gameObject(), {0, 0}, {1, 0.15f}, {16, 4});
        label(lv, round, cards[i].level, 40, TextAlign::MiddleRight, {0.8f, 0.3f, 0.1f, 1});
    }
    faces[2]->transform().setLocalEulerAngles({0, 60, 0});   // mid-spin after a pick
    auto& button = faces[0]->gameObject().addComponent<Button>();
    // The centre of the first card. The press is never released, so the button is still pressed
    // when the picture is drawn.
    s.input.pointerDown({560, 500});   // held: the pressed tint
    s.frame();
    EXPECT_TRUE(button.isPressed());

    SpriteBatch batch;
    s.ui.submitScreen(batch);
    const Picture px = renderOffscreen(batch, Color::clear());
    const auto out = std::filesystem::path(HORDELINE_ASSETS_DIR).parent_path() / "build";
    std::filesystem::create_directories(out);
    ASSERT_NO_THROW(savePng(px, (out / "ui-level-up.png").string()));

    // The bar is gold up to 40% of its 1840 pixels and grey after.
    const int barY = 1080 - 30 - 20, cut = 40 + static_cast<int>(1840 * 0.4f);
    // Fewer than one different pixel means none. The column at the cut itself is left out, since
    // an edge may blend there: 40 + 736 = 776.
    EXPECT_LT(px.countDifferent(gold, cut - 20, barY, cut - 1, barY + 1), 1);
    EXPECT_LT(px.countDifferent(grey, cut + 1, barY, cut + 20, barY + 1), 1);
    // The pressed card is darker than the resting one; the turned card is half as wide.
    EXPECT_LT(px.pixel(400, 450).r, px.pixel(800, 450).r - 0.1f);
    int turned = 0;
    // Counts columns that are not sky along one row, whether card or text. Half of 360 is 180, and
    // the range begins past the second card.
    for (int x = 1160; x < 1700; ++x) turned += px.countDifferent(sky, x, 450, x + 1, 451) > 0;
    EXPECT_NEAR(turned, 180, 2);
    // Every card says something in its title, text and level.
    for (int i = 0; i < 3; ++i) {
        const int cx = 560 + 400 * i, half = i == 2 ? 90 : 180;
        // Sampled on each card because the pressed one is tinted. Four pixels in is clear of text
        // even on the turned card, where the inset of 24 shrinks to 12.
        const Color paper = px.pixel(cx - half + 4, 500);
        EXPECT_GT(px.countDifferent(paper, cx - half, 656, cx + half, 760), 200) << "title of card " << i;
        EXPECT_GT(px.countDifferent(paper, cx - half, 330, cx + half, 650), 400) << "text of card " << i;
        EXPECT_GT(px.countDifferent(paper, cx - half, 240, cx + half, 318), 100) << "level of card " << i;
    }
}
