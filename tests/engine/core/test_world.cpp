#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
struct Recorder : Component {
    std::vector<std::string>* log;
    std::string who;   // empty: its object's name
    explicit Recorder(std::vector<std::string>& l, std::string w = {}) : log(&l), who(std::move(w)) {}
    const char* typeName() const override { return "Recorder"; }
    std::string label() const { return who.empty() ? gameObject().name() : who; }
    void awake() override { log->push_back(label() + ".awake"); }
    void onEnable() override { log->push_back(label() + ".enable"); }
    void start() override { log->push_back(label() + ".start"); }
    void onDisable() override { log->push_back(label() + ".disable"); }
    void fixedUpdate() override { ++steps; }
    int steps = 0;
};
}  // namespace

TEST(World, LifecycleFollowsActivationInTheHierarchy) {
    World w;
    std::vector<std::string> log;
    auto& parent = w.createObject("P", nullptr, false);
    auto& child = w.createObject("C", &parent);
    child.addComponent<Recorder>(log);
    EXPECT_TRUE(log.empty()) << "no creation while an ancestor is inactive";
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"C.awake", "C.enable"}));
    w.runFrame(1.0f / 60);
    EXPECT_EQ(log.back(), "C.start");

    parent.setActive(false);
    EXPECT_EQ(log.back(), "C.disable");
    parent.setActive(true);
    EXPECT_EQ(log.back(), "C.enable") << "creation runs once, enable each time";
    EXPECT_EQ(std::count(log.begin(), log.end(), "C.awake"), 1);
}

TEST(World, HooksAcrossComponentsRunInTheDocumentedOrder) {
    World w;
    std::vector<std::string> log;
    auto& parent = w.createObject("P", nullptr, false);
    auto& child = w.createObject("C", &parent);
    parent.addComponent<Recorder>(log, "P1");
    parent.addComponent<Recorder>(log, "P2");
    child.addComponent<Recorder>(log, "C1");
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"P1.awake", "P1.enable", "P2.awake", "P2.enable", "C1.awake",
                                             "C1.enable"}))
        << "a component's enable before its sibling's awake; parents first";
    log.clear();
    w.runFrame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"P1.start", "P2.start", "C1.start"})) << "in the order they went live";
    log.clear();
    parent.setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"P1.disable", "P2.disable", "C1.disable"})) << "parents first too";
    log.clear();
    // Added to an active object: its awake and enable run at once, before addComponent returns.
    parent.setActive(true);
    log.clear();
    parent.addComponent<Recorder>(log, "P3");
    EXPECT_EQ(log, (std::vector<std::string>{"P3.awake", "P3.enable"}));
}

TEST(World, PhysicsStepsAreCountedNotAccumulated) {
    World w;
    std::vector<std::string> log;
    auto& rec = w.createObject("A").addComponent<Recorder>(log);
    for (int i = 0; i < 60 * 600; ++i) w.runFrame(1.0f / 60);  // ten minutes of headless frames
    EXPECT_EQ(w.time().stepCount, 30000u);
    EXPECT_EQ(rec.steps, 30000);
}

TEST(Transform, ChildFollowsParentAndReparentingCanKeepWorldPosition) {
    World w;
    auto& a = w.createObject("A");
    auto& b = w.createObject("B", &a);
    a.transform().setPosition({2, 3, 0});
    a.transform().setLocalRotation(Quaternion::aboutZ(90));
    b.transform().setLocalPosition({1, 0, 0});
    Vector3 p = b.transform().position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);

    b.setParent(nullptr, true);
    EXPECT_NEAR(b.transform().position().y, 4, 1e-5);
    EXPECT_EQ(w.roots().size(), 2u);
    b.setParent(&a, false);
    EXPECT_NEAR(b.transform().localPosition().y, 4, 1e-5) << "local values kept when world position does not stay";
    EXPECT_EQ(&a.getChild(0), &b);
}

TEST(GameObject, ComponentLookupsSearchDepthFirstAndSkipInactive) {
    World w;
    std::vector<std::string> log;
    auto& root = w.createObject("R");
    auto& a = w.createObject("A", &root);
    auto& a1 = w.createObject("A1", &a);
    auto& b = w.createObject("B", &root);
    a1.addComponent<Recorder>(log);
    b.addComponent<Recorder>(log);
    EXPECT_EQ(&root.getComponentInChildren<Recorder>()->gameObject(), &a1);
    a.setActive(false);
    EXPECT_EQ(&root.getComponentInChildren<Recorder>()->gameObject(), &b);
    EXPECT_EQ(&root.getComponentInChildren<Recorder>(true)->gameObject(), &a1);
    EXPECT_EQ(w.find("R/A/A1"), &a1);
    EXPECT_EQ(w.find("R/X"), nullptr);
}

TEST(Random, RangesStayInsideTheirBoundsAndRepeatWithTheSeed) {
    Random r1(7), r2(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        int v = r1.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        EXPECT_EQ(v, r2.range(0, 3));
        float f = r1.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        r2.range(-1.0f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r1.range(5, 5), 5);
}
