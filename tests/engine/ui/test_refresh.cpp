// The UI's remembered walk: a refresh with nothing reshaped only lays the rectangles out again,
// yet follows every change of sizes and places; any change in the trees walks them again and the
// draw orders follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiScene.h"

using namespace engine;

namespace {
// Names of the graphics in the order of the system's screen list, first drawn first, so a test can
// compare both membership and order at once.
std::vector<std::string> drawn(UISystem& ui) {
    std::vector<std::string> names;
    for (const Graphic* g : ui.screenGraphics()) names.push_back(g->gameObject().name());
    return names;
}
}  // namespace

// The count of walks tells a cheap refresh from a full one: it must stay put for moves and resizes
// and must rise for each change of the tree.
TEST(UIRefresh, SizesAndPlacesFollowWithoutAWalkAndShapesWalkAgain) {
    uitest::UiScene s;
    Image& panel = s.image("Panel", nullptr, {100, 100}, {200, 100});
    UIRect& panelRect = *panel.rectTransform();
    // A bar across the panel's top half, stretched by its anchors.
    UIRect& bar = s.rect("Bar", &panel.gameObject(), {0, 0}, {0, 0}, {0, 0.5f});
    // The anchors now run from (0, 0.5) to (1, 1) with no extra size, so the bar starts as
    // 100..300 by 150..200.
    bar.anchorMax = {1, 1};
    bar.gameObject().addComponent<Image>();
    s.frame();
    // Taken after the first frame, which has to walk the new tree; the comparison below needs that
    // walk already counted.
    const std::size_t walked = s.ui.walks();
    EXPECT_EQ(drawn(s.ui), (std::vector<std::string>{"Panel", "Bar"}));

    // Sizes and places: followed, no walk.
    panelRect.sizeDelta = {300, 80};
    // The panel now covers 110..410 by 100..180, and its top half is 140..180. The bar itself is
    // never touched, so its corners can only follow through the parent.
    panel.transform().setLocalPosition(panel.transform().localPosition() + Vector3{10, 0, 0});
    s.frame();
    EXPECT_EQ(s.ui.walks(), walked);
    Vector2 corners[4];
    bar.worldCorners(corners);
    EXPECT_FLOAT_EQ(corners[0].x, 110);
    EXPECT_FLOAT_EQ(corners[2].x, 410) << "the bar stretched with its parent";
    EXPECT_FLOAT_EQ(corners[0].y, 140);
    EXPECT_FLOAT_EQ(corners[2].y, 180);

    // Shapes: each walks again, and the list and the orders follow.
    struct Change {
        // One step: the message shown on failure, the edit to make, and the names expected in draw
        // order afterwards. The steps build on each other, so their order in the table matters.
        const char* what;
        std::function<void()> make;
        std::vector<std::string> expected;
    };
    // Filled in by the step that adds "Later" and used by the steps after it. The lambdas capture
    // it by reference, so they see the object although it is null while the table is built.
    GameObject* later = nullptr;
    const std::vector<Change> changes = {
        {"a child switched off", [&] { bar.gameObject().setActive(false); }, {"Panel"}},
        {"and on again", [&] { bar.gameObject().setActive(true); }, {"Panel", "Bar"}},
        {"a new element", [&] { later = &s.image("Later", nullptr, {0, 0}, {10, 10}).gameObject(); },
         {"Panel", "Bar", "Later"}},
        {"moved under the panel, before nothing", [&] { later->setParent(&panel.gameObject(), false); },
         {"Panel", "Bar", "Later"}},
        {"the bar moved out and back, after it",
         [&] {
             // Leaving the parent and coming back puts the bar at the end of the panel's children,
             // so it now draws after "Later".
             bar.gameObject().setParent(s.canvas, false);
             bar.gameObject().setParent(&panel.gameObject(), false);
         },
         {"Panel", "Later", "Bar"}},
        {"a graphic taken off", [&] { later->removeComponent(*later->getComponent<Image>()); }, {"Panel", "Bar"}},
    };
    for (const Change& c : changes) {
        // Read anew for each step, so that walks from earlier steps cannot satisfy the check. A
        // step may cause more than one walk.
        const std::size_t before = s.ui.walks();
        c.make();
        s.frame();
        EXPECT_GT(s.ui.walks(), before) << c.what;
        EXPECT_EQ(drawn(s.ui), c.expected) << c.what;
        const auto& list = s.ui.screenGraphics();
        // Draw orders must rise strictly, so equal values fail too. A list of one has no pair to
        // compare.
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1]->drawOrder(), list[i]->drawOrder()) << c.what << ": later draws over earlier";
    }
}

TEST(UIRefresh, ACanvasOrderOrSwitchWalksAgain) {
    uitest::UiScene s;
    s.image("Under", nullptr, {0, 0}, {10, 10});
    // A second canvas outside the scene's own one. Its sortingOrder of 5 places it above that
    // canvas and -5 below, without any object being moved.
    auto& top = s.world.createObject("Top");
    Canvas& topCanvas = top.addComponent<Canvas>();
    topCanvas.sortingOrder = 5;
    s.image("Over", &top, {0, 0}, {10, 10});
    s.frame();
    EXPECT_EQ(drawn(s.ui), (std::vector<std::string>{"Under", "Over"}));
    topCanvas.sortingOrder = -5;
    s.frame();
    EXPECT_EQ(drawn(s.ui), (std::vector<std::string>{"Over", "Under"})) << "a canvas's order is no shape of a tree";
    // Only the component is switched off; the object and its child image stay active, yet the
    // child has to leave the draw list.
    topCanvas.setEnabled(false);
    s.frame();
    EXPECT_EQ(drawn(s.ui), (std::vector<std::string>{"Under"}));
}
