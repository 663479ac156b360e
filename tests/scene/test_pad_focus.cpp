// The gamepad's focus: which button a push of the d-pad goes to, and that an open panel leaves
// only its own buttons to walk.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../engine/ui/UiScene.h"
#include "engine/ui/Button.h"
#include "scene/menu/PadFocus.h"

namespace {

using engine::Vector2;

/// Buttons of 100×100 laid out as a settings panel is: two columns of rows and a close below.
struct Layout {
    uitest::UiScene s;
    std::map<std::string, engine::Button*> at;
    std::vector<engine::Button*> all;
    Layout() {
        const std::pair<const char*, Vector2> places[] = {
            {"left0", {100, 800}}, {"left1", {100, 650}}, {"minus", {300, 650}}, {"plus", {500, 650}},
            {"right0", {1500, 800}}, {"right1", {1500, 650}}, {"right2", {1500, 500}}, {"close", {800, 100}},
            {"corner", {1650, 1000}}};
        for (const auto& [name, pos] : places) {
            auto& b = s.image(name, nullptr, pos, {100, 100}).gameObject().addComponent<engine::Button>();
            at[name] = &b;
            all.push_back(&b);
        }
        s.frame();
    }
    const char* from(const char* start, Vector2 way) {
        engine::Button* b = PadFocus::nearestToward(PadFocus::centre(*at[start]), way, all);
        for (const auto& [name, button] : at)
            if (button == b) return name.c_str();
        return "none";
    }
};

TEST(PadFocus, APushGoesToTheNearestButtonThatWayAndNeverFarSideways) {
    Layout l;
    struct Case {
        const char* start;
        Vector2 way;
        const char* to;
    } cases[] = {
        {"left1", {1, 0}, "minus"},      // its row's neighbour
        {"minus", {1, 0}, "plus"},
        {"plus", {1, 0}, "right1"},      // across the gap, the same row
        {"left0", {0, -1}, "left1"},
        {"left1", {0, 1}, "left0"},
        {"right2", {0, -1}, "close"},    // down and a long way left: still below
        {"close", {0, 1}, "plus"},       // the nearest above, not the column far off
        {"close", {0, -1}, "none"},      // nothing below
        {"right1", {1, 0}, "none"},      // the corner is far up: not "right"
        {"right0", {0, 1}, "corner"},
    };
    for (const Case& c : cases) EXPECT_STREQ(l.from(c.start, c.way), c.to) << c.start << " " << c.way.x << "," << c.way.y;
}

}  // namespace
