/*
 * Checks how UI images turn into quads: fill, drawing order, canvases and visibility. Scenes come
 * from UiScene, and their graphics are submitted to a SpriteBatch, either through the UI system or
 * by walking the world's components. The tests then read the quads directly or render the batch
 * offscreen and sample pixels. A batch keeps its quads between submissions, so it is cleared
 * before being used again. Pointer raycasts and the UI dump are checked against the same scenes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiScene.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Text.h"
#include "engine/automation/UiDump.h"

using namespace engine;
using uitest::UiScene;

TEST(Image, FillAmountIsClampedToZeroOne) {
    struct Case {
        // NaN is expected to become 0. It compares false with both bounds, so a plain clamp would
        // let it through.
        float in, out;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}, {40.0f / 100.0f, 0.4f},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 1}};
    UiScene s;
    auto& img = s.image("Bar", nullptr, {0, 0}, {10, 10});
    for (const auto& c : cases) {
        img.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << c.in;
    }
}

TEST(Image, AFilledImageCutsItsQuadAndItsTextureRangeFromTheLeft) {
    UiScene s;
    Texture tex;
    tex.width = 128;
    tex.height = 32;
    tex.rgba.assign(128 * 32 * 4, 255);
    // The sprite covers texels 32 to 96 of a 128 wide texture. Its offset and partial width make a
    // cut measured on the whole texture give a different answer from one measured on the sprite.
    Sprite sprite{"bar", &tex, 32, 0, 64, 16};
    auto& img = s.image("Bar", nullptr, {100, 50}, {200, 40});
    img.sprite = &sprite;
    img.type = ImageType::Filled;
    img.setFillAmount(0.25f);

    SpriteBatch batch;
    s.ui.submitScreen(batch);
    ASSERT_EQ(batch.quads().size(), 1u);
    const Quad& q = batch.quads()[0];
    // Corner 0 is the bottom left, 1 the bottom right and 2 the top right. The fill moves the
    // right edge to 100 + 0.25 * 200 = 150, and the height stays at 50 + 40 = 90.
    EXPECT_FLOAT_EQ(q.corners[0].x, 100);
    EXPECT_FLOAT_EQ(q.corners[1].x, 150) << "a quarter of 200 pixels";
    EXPECT_FLOAT_EQ(q.corners[2].y, 90);
    EXPECT_FLOAT_EQ(q.uv[0].x, 32.0f / 128);
    // The texture range is cut by the same quarter as the quad, from 0.25 to 0.375, so the picture
    // is cropped and not squeezed.
    EXPECT_FLOAT_EQ(q.uv[1].x, (32.0f + 16) / 128) << "a quarter of the sprite's 64 texels";

    // Empty: nothing drawn. A simple image ignores the fill.
    img.setFillAmount(0);
    batch.clear();
    s.ui.submitScreen(batch);
    EXPECT_TRUE(batch.quads().empty());
    img.type = ImageType::Simple;
    batch.clear();
    s.ui.submitScreen(batch);
    ASSERT_EQ(batch.quads().size(), 1u);
    // The fill amount is still 0 here, yet the right edge is back at the full 100 + 200.
    EXPECT_FLOAT_EQ(batch.quads()[0].corners[1].x, 300);
}

TEST(Image, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    UiScene s;
    // Components are added in the opposite order of the tree, as a loader may do: the order of
    // drawing must still follow the tree.
    auto& panelRect = s.rect("Panel", nullptr, {0, 0}, {100, 100});
    // The panel covers 0 to 100, the child 20 to 80 and the later sibling 50 to 90. So (5, 5) lies
    // in the panel alone, (30, 30) in panel and child, and (60, 60) in all three.
    auto& childRect = s.rect("Child", &panelRect.gameObject(), {20, 20}, {60, 60});
    auto& laterRect = s.rect("Later", nullptr, {50, 50}, {40, 40});
    auto& later = laterRect.gameObject().addComponent<Image>();
    auto& child = childRect.gameObject().addComponent<Image>();
    auto& panel = panelRect.gameObject().addComponent<Image>();
    panel.color = Color::red();
    child.color = {0, 1, 0, 1};
    later.color = {0, 0, 1, 1};
    s.frame();

    // Drawn the way a back end does: every screen-space renderable submits, then one sort.
    SpriteBatch batch;
    for (Component* c : s.world.components())
        if (auto* r = dynamic_cast<Renderable*>(c); r && r->isScreenSpace()) r->submit(batch);
    // The sort puts the quads in drawing order, whichever order the components submitted them in.
    batch.sort();
    const Picture px = renderOffscreen(batch, {0, 0, 0, 1});
    EXPECT_EQ(px.pixel(5, 5), Color::red());
    EXPECT_EQ(px.pixel(30, 30), (Color{0, 1, 0, 1})) << "child over parent";
    EXPECT_EQ(px.pixel(60, 60), (Color{0, 0, 1, 1})) << "later sibling over the earlier one and its child";
    EXPECT_LT(panel.drawOrder(), child.drawOrder());
    EXPECT_LT(child.drawOrder(), later.drawOrder());

    // An inactive branch draws nothing.
    panelRect.gameObject().setActive(false);
    s.frame();
    batch.clear();
    for (Component* c : s.world.components())
        if (auto* r = dynamic_cast<Renderable*>(c); r && r->isScreenSpace()) r->submit(batch);
    // Deactivating the panel also silences its child, although the child itself was not touched.
    // The later sibling's quad is the one left.
    ASSERT_EQ(batch.quads().size(), 1u);
    EXPECT_EQ(batch.quads()[0].color, (Color{0, 0, 1, 1}));
}

TEST(Image, AWorldSpaceCanvasDrawsItsTreeInTheWorldPass) {
    UiScene s;
    auto& bar = s.world.createObject("HpBar");
    auto& canvas = bar.addComponent<Canvas>();
    canvas.renderMode = CanvasMode::WorldSpace;
    canvas.sortingOrder = 7;
    auto& root = bar.addComponent<UIRect>();
    // Sizes are still in pixels: with the scale of 0.01 this is 1 by 0.1 world units, so around
    // (3, 4) it spans x 2.5 to 3.5 and y 3.95 to 4.05.
    root.sizeDelta = {100, 10};
    bar.transform().setPosition({3, 4, 0});
    bar.transform().setLocalScale({0.01f, 0.01f, 1});
    auto& fillRect = s.world.createObject("Fill", &bar).addComponent<UIRect>();
    fillRect.anchorMin = {0, 0};
    // Anchors at the parent's opposite corners with no size added make the fill exactly as large
    // as the bar.
    fillRect.anchorMax = {1, 1};
    fillRect.sizeDelta = {0, 0};
    fillRect.setAnchoredPosition({0, 0});
    auto& fill = fillRect.gameObject().addComponent<Image>();
    fill.type = ImageType::Filled;
    fill.setFillAmount(0.5f);
    auto& back = root.gameObject().addComponent<Image>();   // added last, drawn first (the parent)
    back.color = Color::red();
    s.frame();

    SpriteBatch overlay, worldPass;
    for (Component* c : s.world.components())
        if (auto* r = dynamic_cast<Renderable*>(c)) r->submit(r->isScreenSpace() ? overlay : worldPass);
    EXPECT_TRUE(overlay.quads().empty());
    // This batch is not sorted, so the submissions themselves must already put the parent ahead of
    // its child.
    ASSERT_EQ(worldPass.quads().size(), 2u);
    EXPECT_EQ(worldPass.quads()[0].color, Color::red()) << "parent first";
    // The canvas's sortingOrder becomes the order of its quads.
    EXPECT_EQ(worldPass.quads()[0].order, 7);
    const Quad& q = worldPass.quads()[1];
    EXPECT_NEAR(q.corners[0].x, 2.5f, 1e-4f) << "world units: 100 pixels at a scale of 0.01, centred on x 3";
    EXPECT_NEAR(q.corners[1].x, 3.0f, 1e-4f) << "half filled";
    EXPECT_NEAR(q.corners[2].y, 4.05f, 1e-4f);
    // The point is the middle of the bar, so a canvas that took the pointer would have returned a
    // graphic.
    EXPECT_EQ(s.ui.raycast({3, 4}), nullptr) << "world-space canvases take no pointer";
}

TEST(Image, HigherCanvasesDrawOverLowerOnesAndTurnedCardsDrawNarrowed) {
    UiScene s;
    auto& top = s.world.createObject("Cover");
    // The red panel is added after the cover's image, so order of creation alone would put it on
    // top. The sorting order of 5 has to win.
    top.addComponent<Canvas>().sortingOrder = 5;
    auto& coverRect = top.addComponent<UIRect>();   // the canvas keeps its own rectangle
    (void)coverRect;
    auto& cover = s.image("Fade", &top, {0, 0}, {50, 50}, {0, 0, 0, 1});
    s.image("Panel", nullptr, {0, 0}, {100, 100}, Color::red());   // on the canvas made first, order 0
    auto& card = s.image("Card", nullptr, {500, 100}, {200, 100}, {0, 1, 0, 1});
    // With the pivot in the middle and the position moved to match, the card still covers x 500 to
    // 700 but turns about its own centre.
    card.rectTransform()->pivot = {0.5f, 0.5f};
    card.rectTransform()->setAnchoredPosition({600, 150});
    card.transform().setLocalEulerAngles({0, 60, 0});

    SpriteBatch batch;
    s.ui.submitScreen(batch);
    const Picture px = renderOffscreen(batch, {1, 1, 1, 1});
    EXPECT_EQ(px.pixel(10, 10), (Color{0, 0, 0, 1})) << "the higher canvas covers the lower one";
    EXPECT_EQ(px.pixel(80, 80), Color::red());
    EXPECT_GT(cover.drawOrder(), 0);

    int row = 0;
    // Adds 1 for each pure green pixel in the row. At cos 60 = 0.5 the card spans x 550 to 650,
    // which is why 540 and 660 must be white.
    for (int x = 0; x < px.width; ++x) row += px.pixel(x, 150) == Color{0, 1, 0, 1};
    EXPECT_NEAR(row, 100, 1) << "200 pixels wide, turned 60 degrees: cos 60 of it";
    EXPECT_EQ(px.pixel(600, 150), (Color{0, 1, 0, 1}));
    EXPECT_EQ(px.pixel(540, 150), (Color{1, 1, 1, 1})) << "left of the narrowed card";
    EXPECT_EQ(px.pixel(660, 150), (Color{1, 1, 1, 1})) << "right of it";
}

TEST(UiDumpOfImages, DescribesActivityTextColourAndFill) {
    UiScene s;
    auto& bar = s.image("ExpBar", nullptr, {0, 0}, {100, 10}, {1, 0.5f, 0, 1});
    bar.type = ImageType::Filled;
    bar.setFillAmount(1.5f);
    auto j = UiDump().describeObject(bar.gameObject());
    EXPECT_EQ(j["active"], true);
    EXPECT_EQ(j["fillAmount"], 1.0) << "the clamped amount, as the player sees it";
    // These values have exact binary forms, so the float colour equals the JSON doubles without a
    // tolerance.
    EXPECT_EQ(j["color"], nlohmann::json::array({1.0, 0.5, 0.0, 1.0}));
    EXPECT_FALSE(j.contains("text"));

    auto& label = s.rect("Score", nullptr, {0, 0}, {100, 10}).gameObject().addComponent<Text>();
    label.text = "레벨 업";
    // Only the canvas is switched off, so the label has to take its state from its ancestors. The
    // text stays in the dump.
    s.canvas->setActive(false);
    j = UiDump().describeObject(label.gameObject());
    EXPECT_EQ(j["active"], false) << "inactive through its canvas";
    EXPECT_EQ(j["text"], "레벨 업");
    EXPECT_FALSE(j.contains("fillAmount"));
}

// Submits the image directly and casts a ray at it before and after. The canvas component is
// disabled while its object stays active, so the image must ask its canvas and not just its own
// state.
TEST(Image, ADisabledCanvasHidesItsGraphicsAndTakesNoPointer) {
    UiScene s;
    auto& img = s.image("Panel", nullptr, {0, 0}, {100, 100});
    SpriteBatch batch;
    img.submit(batch);
    EXPECT_EQ(batch.quads().size(), 1u);
    EXPECT_EQ(s.ui.raycast({50, 50}), &img);

    s.canvas->getComponent<Canvas>()->setEnabled(false);
    batch.clear();
    img.submit(batch);
    EXPECT_TRUE(batch.quads().empty());
    EXPECT_EQ(s.ui.raycast({50, 50}), nullptr);
}
