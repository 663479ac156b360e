/*
 * These tests check how UIRect turns anchors, pivot, size and anchored position into corners on a
 * 1920 by 1080 canvas, and how screen points map back into a rectangle. Each test builds its own
 * UiScene, sets up rectangles and reads worldCorners straight away; only the anchor change runs a
 * frame before its checks. Later tests drive the same rectangle through its transform, so
 * position, turn and scale have to agree with the layout fields.
 */
#include <gtest/gtest.h>

#include "UiScene.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Compares to a thousandth of a pixel with non-fatal checks, so one wrong corner still lets the
// others be reported.
void expectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Inputs and the two opposite corners they must give. In "half width, pivot left" the anchors span
// 0.25 to 0.75 of 1920, that is 480 to 1440; sizeDelta x of 0 adds nothing to that width of 960,
// and the anchored 5 shifts it to 485..1445.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vector2 expectMin, expectMax;   // canvas pixels
};

}  // namespace

TEST(UIRect, LaysOutByAnchorsPivotAndSizeOnTheCanvas) {
    const LayoutCase cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {910, 490}, {1010, 590}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20}, {110, 70}},
        {"top right, inset", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -10}, {1710, 970}, {1910, 1070}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-40, -20}, {0, 0}, {20, 10}, {1900, 1070}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 100}, {0, 0}, {0, 980}, {1920, 1080}},
        {"half width, pivot left", {.25f, .5f}, {.75f, .5f}, {0, .5f}, {0, 40}, {5, 0}, {485, 520}, {1445, 560}},
        {"pivot right of a point anchor", {.5f, 0}, {.5f, 0}, {1, 0}, {300, 60}, {0, 30}, {660, 30}, {960, 90}},
    };
    for (const auto& c : cases) {
        UiScene s;
        auto& o = s.world.createObject(c.name, s.canvas);
        auto& r = o.addComponent<UIRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.sizeDelta = c.sizeDelta;
        r.setAnchoredPosition(c.anchored);
        Vector2 corners[4];
        r.worldCorners(corners);
        // The corners run bottom left, bottom right, top right, top left, so 0 and 2 are the
        // extremes and the other two are built by mixing their coordinates.
        expectNear(corners[0], c.expectMin, c.name);
        expectNear(corners[2], c.expectMax, c.name);
        expectNear(corners[1], {c.expectMax.x, c.expectMin.y}, c.name);
        expectNear(corners[3], {c.expectMin.x, c.expectMax.y}, c.name);
        expectNear(r.anchoredPosition(), c.anchored, c.name);
    }
}

TEST(UIRect, NestedRectanglesFollowTheirParent) {
    UiScene s;
    auto& panel = s.rect("Panel", nullptr, {100, 100}, {400, 200});
    // The last two arguments are the anchor and the pivot. The panel covers 100..500 by 100..300,
    // so the anchor lies at (500, 100), and the pivot on the corner's own right edge puts it at
    // 450..500.
    auto& corner = s.rect("Corner", &panel.gameObject(), {0, 0}, {50, 50}, {1, 0}, {1, 0});
    auto& fill = s.world.createObject("Fill", &panel.gameObject()).addComponent<UIRect>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    // With stretched anchors sizeDelta is added to the parent's size: 400 - 20 = 380 wide,
    // centred, which leaves 10 pixels on each side.
    fill.sizeDelta = {-20, -20};
    fill.setAnchoredPosition({0, 0});

    Vector2 c[4];
    corner.worldCorners(c);
    expectNear(c[0], {450, 100}, "corner");
    expectNear(c[2], {500, 150}, "corner");
    fill.worldCorners(c);
    expectNear(c[0], {110, 110}, "fill");
    expectNear(c[2], {490, 290}, "fill");

    // Moving the panel moves both; growing it moves the corner and grows the fill.
    panel.setAnchoredPosition({0, 0});
    panel.sizeDelta = {600, 200};
    corner.worldCorners(c);
    expectNear(c[0], {550, 0}, "corner after the panel changed");
    // size() is the resolved size, 600 - 20, not the stored sizeDelta of -20.
    EXPECT_FLOAT_EQ(fill.size().x, 580);
}

TEST(UIRect, TransformMovesAndAnchoredPositionAgree) {
    UiScene s;
    auto& r = s.rect("Dot", nullptr, {10, 20}, {30, 30});
    EXPECT_EQ(r.transform().position(), (Vector3{10, 20, 0}));

    // Game code places an element by its world position (screen pixels on an overlay canvas).
    r.transform().setPosition({300, 400, 0});
    expectNear(r.anchoredPosition(), {300, 400}, "after a transform move");

    // The anchored position is kept when the anchors change, as authored layouts expect.
    r.anchorMin = r.anchorMax = {1, 1};
    // The frame lays the rectangle out from its new anchors. The anchored offset stays (300, 400)
    // but is now measured from the top right, (1920, 1080), so the transform moves instead.
    s.frame();
    expectNear(r.anchoredPosition(), {300, 400}, "after new anchors");
    EXPECT_NEAR(r.transform().position().x, 1920 + 300, 1e-3f);
    EXPECT_NEAR(r.transform().position().y, 1080 + 400, 1e-3f);
}

TEST(UIRect, ACardTurnedAboutItsVerticalAxisIsNarrowedByTheCosine) {
    UiScene s;
    auto& card = s.rect("Card", nullptr, {960, 540}, {200, 300}, {0, 0}, {0.5f, 0.5f});
    const float angles[] = {0, 36, 60, 120, 180, 300};
    // Past a quarter turn the cosine is negative and corner 1 lies left of corner 0, hence the
    // absolute values: at 120 degrees the width is 200 * 0.5 = 100.
    for (float deg : angles) {
        card.transform().setLocalEulerAngles({0, deg, 0});
        Vector2 c[4];
        card.worldCorners(c);
        const float width = std::abs(c[1].x - c[0].x);
        EXPECT_NEAR(width, 200 * std::abs(std::cos(deg * Mathf::Deg2Rad)), 1e-2f) << deg;
        EXPECT_NEAR(c[3].y - c[0].y, 300, 1e-3f) << "the height stays, at " << deg;
        EXPECT_NEAR((c[0].x + c[1].x) * 0.5f, 960, 1e-3f) << "turned about its pivot, at " << deg;
    }
}

TEST(UIRect, ScreenPointsConvertToLocalPointsThroughTurnsAndScale) {
    UiScene s;
    auto& r = s.rect("Stick", nullptr, {500, 300}, {200, 100}, {0, 0}, {0.5f, 0.5f});
    Vector2 local;

    ASSERT_TRUE(screenPointToLocalPointInRectangle(r, {600, 300}, local));
    expectNear(local, {100, 0}, "right edge");
    // The rectangle spans 400..600 by 250..350 and its edges count as inside: x 600 and y 250 hit,
    // one pixel further misses.
    EXPECT_TRUE(r.containsScreenPoint({600, 300}));
    EXPECT_FALSE(r.containsScreenPoint({601, 300}));
    EXPECT_TRUE(rectangleContainsScreenPoint(r, {400, 250}));
    EXPECT_FALSE(r.containsScreenPoint({400, 249}));

    // A screen offset of 100 pixels covers only 50 local units at scale 2. The scale is put back
    // afterwards so that the turns below are measured alone.
    r.transform().setLocalScale({2, 2, 1});
    ASSERT_TRUE(r.screenPointToLocalPoint({600, 300}, local));
    expectNear(local, {50, 0}, "scaled by 2");
    r.transform().setLocalScale({1, 1, 1});

    r.transform().setLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(r.screenPointToLocalPoint({500, 350}, local));
    expectNear(local, {50, 0}, "turned a quarter about z");

    // The cosine of 60 degrees is 0.5, so 20 pixels on screen stand for 40 units on the turned
    // rectangle.
    r.transform().setLocalEulerAngles({0, 60, 0});
    ASSERT_TRUE(r.screenPointToLocalPoint({520, 300}, local));
    expectNear(local, {40, 0}, "turned about y: the screen offset widens back");

    // Edge on, the rectangle has no width on screen and no single local point answers. The result
    // is still written, replacing the 40 left from the step before, and even the pivot does not
    // count as inside.
    r.transform().setLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(r.screenPointToLocalPoint({520, 300}, local)) << "seen edge on";
    expectNear(local, {0, 0}, "a failed conversion gives the origin");
    EXPECT_FALSE(r.containsScreenPoint({500, 300}));
}
