/*
 * Checks the World's life cycle and bookkeeping: when hooks run, how many physics steps a run
 * makes, how objects are parented, searched and renewed, and in what order a phase calls its
 * components. Test components write their hooks into a log that is compared with the expected
 * order. Adding one to an active object runs awake and enable at once, while start and fixedUpdate
 * wait for runFrame. Frames of 0.02 s give one physics step each here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
// Logs the life cycle hooks as label and hook. fixedUpdate only counts, which keeps steps out of
// the log, so that log.back() after a frame is still the start.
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
    // The third argument creates P inactive, so C, though active itself, is not live until P is
    // switched on. Its start then waits for the next frame.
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
    // 36000 frames of 1/60 s make 600 s, and 600 / 0.02 = 30000 steps. Adding up rounded frame
    // times could drift by a step over so long a run, so the total is compared exactly.
    for (int i = 0; i < 60 * 600; ++i) w.runFrame(1.0f / 60);  // ten minutes of headless frames
    EXPECT_EQ(w.time().stepCount, 30000u);
    EXPECT_EQ(rec.steps, 30000);
}

TEST(Transform, ChildFollowsParentAndReparentingCanKeepWorldPosition) {
    World w;
    auto& a = w.createObject("A");
    auto& b = w.createObject("B", &a);
    // a stands at (2, 3) turned by 90 degrees, so b's local (1, 0) points along y: (2, 3) + (0, 1)
    // = (2, 4).
    a.transform().setPosition({2, 3, 0});
    a.transform().setLocalRotation(Quaternion::aboutZ(90));
    b.transform().setLocalPosition({1, 0, 0});
    Vector3 p = b.transform().position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);

    // With true the world place is kept, and b's local position becomes (2, 4). With false,
    // further down, that local value is kept and b moves in the world instead.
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
    // A1 lies deeper than B, but the whole branch of A is searched first.
    EXPECT_EQ(&root.getComponentInChildren<Recorder>()->gameObject(), &a1);
    a.setActive(false);
    EXPECT_EQ(&root.getComponentInChildren<Recorder>()->gameObject(), &b);
    EXPECT_EQ(&root.getComponentInChildren<Recorder>(true)->gameObject(), &a1);
    // The lookup by path still finds A1, although A is inactive at this point.
    EXPECT_EQ(w.find("R/A/A1"), &a1);
    EXPECT_EQ(w.find("R/X"), nullptr);
}

TEST(Random, RangesStayInsideTheirBoundsAndRepeatWithTheSeed) {
    Random r1(7), r2(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        // Integers exclude the upper end, so range(0, 3) gives 0, 1 or 2; the float check below
        // allows it.
        int v = r1.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        EXPECT_EQ(v, r2.range(0, 3));
        float f = r1.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // Drawn and dropped: r2 has to make the same calls as r1, or the two sequences would no
        // longer match.
        r2.range(-1.0f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its lower end.
    EXPECT_EQ(r1.range(5, 5), 5);
}

namespace {
// Logs every hook with its object and its own number, so two runs can be compared call by call.
struct Tracer : Component {
    // Shared by the Tracers, and to be set before one is added: adding to an active object runs
    // awake, which writes through this pointer at once.
    static inline std::vector<std::string>* log = nullptr;
    static inline int made = 0;
    int id = ++made;
    int hits = 0;   // state a fresh one must not carry over
    const char* typeName() const override { return "Tracer"; }
    Tracer() { publish("ping", [this] { note("ping"); }); }
    void note(const char* what) { log->push_back(gameObject().name() + "." + what + "." + std::to_string(hits)); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void onDisable() override { note("disable"); }
    void fixedUpdate() override {
        // Counted before the note, so the first step logs 1, while awake of a new Tracer logs 0.
        ++hits;
        note("step");
    }
};
struct Quiet : Component {   // no hooks of its own: it leaves the phases, but still starts
    int starts = 0;
    const char* typeName() const override { return "Quiet"; }
    void start() override { ++starts; }
};
struct Waiter : Component {
    const char* typeName() const override { return "Waiter"; }
};

// Three pooled objects; the middle one's tracer changes hands, by `renew` or by remove then add.
std::vector<std::string> playTakeover(bool renew) {
    std::vector<std::string> log;
    Tracer::log = &log;
    Tracer::made = 0;
    World w;
    std::vector<GameObject*> objs;
    for (const char* n : {"A", "B", "C"}) {
        objs.push_back(&w.createObject(n));
        objs.back()->addComponent<Tracer>();
    }
    for (int i = 0; i < 3; ++i) w.runFrame(0.02f);
    auto* old = objs[1]->getComponent<Tracer>();
    // Due after 0.1 s, which is five frames, well within the ten played after the takeover. A call
    // that outlived the old Tracer would show up in the log.
    old->invoke("ping", 0.1f);   // must not reach the new one
    if (renew) {
        objs[1]->renewComponent<Tracer>(old);
    } else {
        objs[1]->removeComponent(*old);
        objs[1]->addComponent<Tracer>();
    }
    objs[1]->addComponent<Waiter>();
    for (int i = 0; i < 10; ++i) w.runFrame(0.02f);
    // The two closing entries record what the hooks cannot show: which Tracer a World search meets
    // first, and which component stands last on B.
    log.push_back(std::string("first Tracer on ") + w.findComponent<Tracer>()->gameObject().name());
    log.push_back(std::string("B's last: ") + objs[1]->components().back()->typeName());
    return log;
}
}  // namespace

TEST(GameObject, RenewingAComponentIsRemoveThenAddHookForHook) {
    const auto added = playTakeover(false);
    const auto renewed = playTakeover(true);
    EXPECT_EQ(renewed, added);
    // The fresh one starts from nothing: its first step counts 1 again.
    EXPECT_NE(std::find(renewed.begin(), renewed.end(), "B.awake.0"), renewed.end());
    // Whole strings are compared, so B.step.10 is not counted as B.step.1.
    EXPECT_EQ(std::count(renewed.begin(), renewed.end(), "B.step.1"), 2) << "once for the old one, once for the new";
    EXPECT_EQ(std::count_if(renewed.begin(), renewed.end(), [](const std::string& s) { return s.starts_with("B.ping"); }), 0);
}

TEST(GameObject, RenewingAsAnotherTypeRemovesAndAddsAndKeepsTheStorageForLater) {
    World w;
    auto& a = w.createObject("A");
    auto& b = w.createObject("B");
    auto& q = a.addComponent<Quiet>();
    // Marks the old component: q2.starts being 0 later shows that the storage was built anew and
    // not just handed on.
    q.starts = 7;
    const void* quietStorage = &q;
    // q refers to a removed component from here on; only its address is kept, for the comparison
    // below.
    auto& t = a.renewComponent<Waiter>(&q);
    EXPECT_EQ(a.getComponent<Quiet>(), nullptr);
    EXPECT_EQ(a.getComponent<Waiter>(), &t);
    w.runFrame(0.02f);
    // A renewal to Quiet elsewhere takes the storage the first Quiet left, freshly built.
    auto& w2 = b.addComponent<Waiter>();
    auto& q2 = b.renewComponent<Quiet>(&w2);
    EXPECT_EQ(static_cast<const void*>(&q2), quietStorage);
    EXPECT_EQ(q2.starts, 0);
    w.runFrame(0.02f);
    EXPECT_EQ(q2.starts, 1);
    EXPECT_EQ(&q2.gameObject(), &b);
    // With nothing to renew it is a plain add, from storage reserved ahead when there is some.
    w.reserveSpares<Waiter>(1);
    auto& c = w.createObject("C");
    auto& w3 = c.renewComponent<Waiter>(nullptr);
    EXPECT_EQ(c.getComponent<Waiter>(), &w3);
}

TEST(World, AComponentWithoutAHookLeavesThatPhaseButStillStartsOnce) {
    World w;
    std::vector<std::string> log;
    Tracer::log = &log;
    auto& o = w.createObject("O");
    auto& q = o.addComponent<Quiet>();
    auto& t = o.addComponent<Tracer>();
    for (int i = 0; i < 5; ++i) w.runFrame(0.02f);
    EXPECT_EQ(q.starts, 1);
    EXPECT_EQ(t.hits, 5);
    // Off and on again with no frame between. hits goes on from 5 to 10 in the same Tracer, and
    // start is not repeated.
    o.setActive(false);
    o.setActive(true);
    for (int i = 0; i < 5; ++i) w.runFrame(0.02f);
    EXPECT_EQ(q.starts, 1);
    EXPECT_EQ(t.hits, 10) << "a component that goes live again is walked again";
}

namespace {
// A common base, so that a count for Shape has to include components added as Round or Square.
struct Shape : Component {
    const char* typeName() const override { return "Shape"; }
};
struct Round : Shape {
    const char* typeName() const override { return "Round"; }
};
struct Square : Shape {
    const char* typeName() const override { return "Square"; }
};
}  // namespace

TEST(World, ReservingCountsEveryComponentOfAKindWhateverItsConcreteType) {
    World w;
    std::vector<std::string> log;
    // Interleaved as a pool's objects hold them, inactive ones too, one removed.
    for (int i = 0; i < 5; ++i) {
        // O1 and O3 are inactive and still counted. Round goes on five objects and Square on the
        // first three, so Shape comes to 5 + 3 = 8; the Square on Gone is removed before the
        // count.
        auto& o = w.createObject("O" + std::to_string(i), nullptr, i % 2 == 0);
        o.addComponent<Round>();
        o.addComponent<Recorder>(log);
        if (i < 3) o.addComponent<Square>();
    }
    auto& gone = w.createObject("Gone");
    gone.removeComponent(gone.addComponent<Square>());
    w.reserveAhead();
    EXPECT_EQ(w.countAtReserve<Shape>(), 8u);
    EXPECT_EQ(w.countAtReserve<Round>(), 5u);
    EXPECT_EQ(w.countAtReserve<Square>(), 3u);
    EXPECT_EQ(w.countAtReserve<Recorder>(), 5u);
}

namespace {
// Appends its object's name at each step, so the log of one frame spells out the calling order.
struct Caller : Component {
    std::string* log = nullptr;
    const char* typeName() const override { return "Caller"; }
    void fixedUpdate() override { *log += gameObject().name(); }
};
}  // namespace

TEST(World, APhaseKeepsItsOrderAsComponentsLeaveAndComeBack) {
    World w;
    std::string log;
    std::vector<Caller*> callers;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        callers.push_back(&w.createObject(name).addComponent<Caller>());
        callers.back()->log = &log;
    }
    GameObject& e = callers[4]->gameObject();
    const auto step = [&] {
        log.clear();
        w.runFrame(0.02f);
        return log;
    };
    EXPECT_EQ(step(), "ABCDEF");
    callers[1]->setEnabled(false);
    // The component is removed here, so callers[3] must not be used again.
    callers[3]->gameObject().removeComponent(*callers[3]);
    e.setActive(false);
    EXPECT_EQ(step(), "ACF");
    callers[1]->setEnabled(true);
    EXPECT_EQ(step(), "ACFB") << "one that left comes back last";
    callers[2]->setEnabled(false);
    callers[2]->setEnabled(true);
    EXPECT_EQ(step(), "ACFB") << "one back before the frame ends keeps its place";
    // E joins behind B and A drops out, which gives CFBE. After that A rejoins behind E and F
    // drops out, which gives CBEA.
    e.setActive(true);
    callers[0]->setEnabled(false);
    EXPECT_EQ(step(), "CFBE");
    callers[0]->setEnabled(true);
    callers[5]->setEnabled(false);
    EXPECT_EQ(step(), "CBEA");
    EXPECT_EQ(step(), "CBEA") << "and holds when nothing leaves";
}
