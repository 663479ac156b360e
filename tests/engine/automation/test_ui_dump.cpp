/*
 * Checks the JSON that UiDump::build makes from the object and component fields that components
 * expose. An entry has the key "Component.field" and holds the object's active state, its text if
 * it has a Text, and what a registered describer adds for another component type. Describers are
 * registered before build, and build reads the scene afresh at each call.
 */
#include <gtest/gtest.h>

#include "engine/automation/UiDump.h"
#include "engine/ui/Text.h"

using namespace engine;
using nlohmann::json;

namespace {

// A stand-in for an image type that the application would describe.
struct Gauge : Component {
    float fill = 0.25f;
    Color tint{1, 0, 0, 0.5f};
    const char* typeName() const override { return "Gauge"; }
};

struct Hud : Component {
    Text* scoreText = nullptr;        // a component field: its object is listed
    GameObject* panel = nullptr;      // an object field
    GameObject* missing = nullptr;    // never set
    GameObject* bar = nullptr;
    Hud() {
        exposeField("scoreText", &scoreText);
        exposeField("panel", &panel);
        exposeField("missing", &missing);
        exposeField("bar", &bar);
    }
    const char* typeName() const override { return "Hud"; }
};

// Exposes no field, so it must add no entry to the dump.
struct Plain : Component {
    const char* typeName() const override { return "Plain"; }
};

}  // namespace

TEST(UiDump, ListsEveryReferencedObjectWithItsStateAndExtras) {
    World w;
    auto& hud = w.createObject("Manager").addComponent<Hud>();
    w.createObject("Empty").addComponent<Plain>();

    auto& canvas = w.createObject("Canvas");
    auto& score = w.createObject("Score", &canvas).addComponent<Text>();
    score.text = "00:42 점수";
    hud.scoreText = &score;

    auto& panel = w.createObject("Panel", &canvas);
    auto& inner = w.createObject("Inner", &panel);
    inner.addComponent<Text>().text = "hidden";
    panel.setActive(false);
    hud.panel = &inner;   // inactive because its parent is

    auto& bar = w.createObject("Bar", &canvas);
    bar.addComponent<Gauge>();
    hud.bar = &bar;

    UiDump ui;
    ui.describe<Gauge>([](const Gauge& g, json& out) {
        out["color"] = colorJson(g.tint);
        out["fillAmount"] = g.fill;
    });
    json j = ui.build(w);

    ASSERT_TRUE(j.is_object());
    // Four fields from Hud and none from Plain. The count is taken before the lookups below
    // because operator[] on a non-const json adds a null entry for an absent key, which would let
    // the null check on Hud.missing pass by itself.
    EXPECT_EQ(j.size(), 4u) << j.dump();
    EXPECT_EQ(j["Hud.scoreText"], json({{"active", true}, {"text", "00:42 점수"}}));
    EXPECT_EQ(j["Hud.panel"], json({{"active", false}, {"text", "hidden"}}));
    EXPECT_TRUE(j["Hud.missing"].is_null());
    EXPECT_EQ(j["Hud.bar"]["active"], true);
    // These numbers have exact binary forms, so floats still compare equal after being stored as
    // doubles.
    EXPECT_EQ(j["Hud.bar"]["color"], json::array({1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(j["Hud.bar"]["fillAmount"], 0.25f);
    EXPECT_FALSE(j["Hud.bar"].contains("text"));

    // The dump follows the scene as it changes.
    score.text = "01:00";
    panel.setActive(true);
    // The same object now stands under two keys, Hud.bar and Hud.missing, and must carry its
    // extras here too.
    hud.missing = &bar;
    json k = ui.build(w);
    EXPECT_EQ(k["Hud.scoreText"]["text"], "01:00");
    EXPECT_EQ(k["Hud.panel"]["active"], true);
    EXPECT_EQ(k["Hud.missing"]["fillAmount"], 0.25f);
}

TEST(UiDump, TheFirstComponentOfATypeIsTheOneListed) {
    World w;
    auto& first = w.createObject("A").addComponent<Hud>();
    auto& second = w.createObject("B").addComponent<Hud>();
    auto& one = w.createObject("One");
    // Created inactive, so an entry taken from the second Hud would read false.
    auto& two = w.createObject("Two", nullptr, false);
    first.panel = &one;
    second.panel = &two;
    json j = UiDump().build(w);
    EXPECT_EQ(j["Hud.panel"], json({{"active", true}}));
}

TEST(UiDump, AnObjectWithoutExtrasHasOnlyItsActiveState) {
    World w;
    auto& hud = w.createObject("M").addComponent<Hud>();
    auto& bar = w.createObject("Bar");
    bar.addComponent<Gauge>();
    hud.bar = &bar;
    // No describer for Gauge registered: nothing but "active".
    EXPECT_EQ(UiDump().build(w)["Hud.bar"], json({{"active", true}}));
}
