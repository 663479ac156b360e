/*
 * Plays short text scripts against a small headless World and checks when their taps, keys, calls
 * and dumps take effect. Rig wires a World, an Input, a UiProbe and the ScriptRunner, then adds a
 * Manager component and a Card object. Pointer actions go through the Input and show up first in
 * Manager::fixedUpdate, then in UiProbe::beginUpdate, and both record the frame. Frames last 1/60
 * s except in one test, while physics steps come every 0.02 s, so some frames run no step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/ScriptRunner.h"

using namespace engine;

namespace {

// Stands in for the UI: records the pointer events the Input routes in each frame's update phase.
struct UiProbe : System {
    const Input& input;
    const World& world;
    const Vector2* element = nullptr;   // where a movable element stands when the event is routed
    struct Seen {
        std::uint64_t frame;
        PointerEvent event;
        Vector2 elementAt;
    };
    std::vector<Seen> seen;
    UiProbe(const Input& i, const World& w) : input(i), world(w) {}
    // Runs after the frame's physics steps, so the element position copied here already shows what
    // fixedUpdate did to it. With no element set, a zero vector is recorded.
    void beginUpdate(int) override {
        for (const auto& e : input.pointerEvents())
            seen.push_back({world.time().frameCount, e, element ? *element : Vector2{}});
    }
};

// What game code sees in its physics steps, and the operations a scene's buttons would call.
struct Manager : Component {
    Input* input = nullptr;
    GameObject* startCard = nullptr;
    GameObject* emptySlot = nullptr;
    struct Press {
        std::uint64_t frame;
        Vector2 position;
    };
    std::vector<Press> stepPresses;
    Vector2 stickBase{-1, -1};   // jumps under a press in the physics step, as a stick base does
    std::vector<std::uint64_t> spaceFrames;
    std::vector<bool> heldInStep;
    std::vector<OpArg> picks;
    std::vector<double> pickTimes;
    int pings = 0;

    Manager() {
        publish("sellectCard", [this](const OpArg& a) {
            picks.push_back(a);
            pickTimes.push_back(world().time().time);
        });
        publish("ping", [this] { ++pings; });
        // The address of the pointer is exposed, not its value, so a script reference reads what
        // the field holds at the time of the call. Rig sets startCard only after this constructor;
        // emptySlot stays null for the error case.
        exposeField("startCard", &startCard);
        exposeField("emptySlot", &emptySlot);
    }
    const char* typeName() const override { return "Manager"; }
    void fixedUpdate() override {
        if (input->getMouseButtonDown()) {
            stepPresses.push_back({world().time().frameCount, input->mousePosition()});
            stickBase = input->mousePosition();
        }
        if (input->getKeyDown(Key::Space)) spaceFrames.push_back(world().time().frameCount);
        // One entry per step, so index i is the step at (i + 1) * 0.02 s: index 3 is 0.08 s.
        heldInStep.push_back(input->getMouseButton());
    }
};

// Members are built in this order because ui refers to input and world. A Rig has to stay where it
// was built, since the default dump callback captures its address.
struct Rig {
    World world;
    Input input{world.time()};
    UiProbe ui{input, world};
    Manager* manager = nullptr;
    GameObject* card = nullptr;
    std::vector<std::pair<std::string, double>> dumps;
    std::unique_ptr<ScriptRunner> runner;

    explicit Rig(const std::string& script, ScriptRunner::DumpRequest dump = {}, bool runnerFirst = true) {
        // An empty callback selects this default, which writes no file but notes the name and the
        // world time of the request.
        if (!dump) dump = [this](const std::string& f) { dumps.emplace_back(f, world.time().time); };
        runner = std::make_unique<ScriptRunner>(world, input, parseScript(script, "s.txt"), std::move(dump));
        if (runnerFirst) world.addSystem(*runner);
        world.addSystem(input);
        world.addSystem(ui);
        if (!runnerFirst) world.addSystem(*runner);
        manager = &world.createObject("Game").addComponent<Manager>();
        manager->input = &input;
        ui.element = &manager->stickBase;
        card = &world.createObject("Card");
        manager->startCard = card;
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.runFrame(dt);
    }
};

}  // namespace

TEST(ScriptRunner, ATapReachesAPhysicsStepAndTheUiInTheSameFrame) {
    // Headless frames of 1/60 s run 0, 1 or 2 steps: taps land in frames with and without a step.
    // Whether the runner is added before or after the Input and the UI must not matter.
    for (bool runnerFirst : {true, false})
    for (double at : {0.0, 0.01, 0.03, 0.05, 0.5}) {
        SCOPED_TRACE(testing::Message() << "at " << at << (runnerFirst ? ", runner first" : ", runner last"));
        Rig rig("at " + std::to_string(at) + " tap 300 400\n", {}, runnerFirst);
        std::vector<int> steps;
        for (int i = 0; i < 40; ++i) {
            rig.world.runFrame(1.0f / 60);
            steps.push_back(rig.world.stepsThisFrame());
        }
        // The first frame that reaches the time and runs a step delivers it.
        std::uint64_t expected = 0;
        // Frame f + 1 ends at (f + 1) / 60 s. For a tap at 0.01, frame 1 reaches 0.0167 s without
        // a step, so frame 2, at 0.033 s with the step of 0.02 s, is expected. The 1e-9 absorbs
        // rounding.
        for (std::size_t f = 0; f < steps.size(); ++f)
            if ((f + 1) / 60.0 >= at - 1e-9 && steps[f] > 0) {
                expected = f + 1;
                break;
            }
        ASSERT_EQ(rig.manager->stepPresses.size(), 1u) << "one press, seen by one step";
        EXPECT_EQ(rig.manager->stepPresses[0].frame, expected);
        EXPECT_EQ(rig.manager->stepPresses[0].position.x, 300);
        EXPECT_EQ(rig.manager->stepPresses[0].position.y, 400);

        ASSERT_EQ(rig.ui.seen.size(), 2u);
        EXPECT_EQ(rig.ui.seen[0].event.type, PointerEvent::Type::Down);
        EXPECT_EQ(rig.ui.seen[1].event.type, PointerEvent::Type::Up);
        EXPECT_EQ(rig.ui.seen[0].frame, expected) << "the UI routes the press in the frame the step saw it";
        EXPECT_EQ(rig.ui.seen[1].frame, expected);
        EXPECT_EQ(rig.ui.seen[0].event.position.x, 300);
        EXPECT_EQ(rig.ui.seen[0].elementAt.x, 300) << "the element the step moved is under the press";
        EXPECT_EQ(rig.ui.seen[0].elementAt.y, 400);
        EXPECT_FALSE(rig.input.getMouseButton()) << "a tap leaves the pointer up";
        EXPECT_TRUE(rig.runner->finished());
    }
}

TEST(ScriptRunner, DownDragUpHoldThePointerBetweenThem) {
    // The two drags share one time, so both must arrive, in script order, instead of the last
    // replacing the first; the y of 25 identifies the second.
    Rig rig("at 0.1 down 10 20\nat 0.2 drag 50 20\nat 0.2 drag 60 25\nat 0.3 up 60 25\n");
    rig.frames(30);
    ASSERT_EQ(rig.ui.seen.size(), 4u);
    EXPECT_EQ(rig.ui.seen[0].event.type, PointerEvent::Type::Down);
    EXPECT_EQ(rig.ui.seen[1].event.type, PointerEvent::Type::Drag);
    EXPECT_EQ(rig.ui.seen[2].event.type, PointerEvent::Type::Drag);
    EXPECT_EQ(rig.ui.seen[2].event.position.y, 25);
    EXPECT_EQ(rig.ui.seen[3].event.type, PointerEvent::Type::Up);
    EXPECT_LT(rig.ui.seen[0].frame, rig.ui.seen[1].frame);
    EXPECT_LT(rig.ui.seen[2].frame, rig.ui.seen[3].frame);
    ASSERT_EQ(rig.manager->stepPresses.size(), 1u);
    EXPECT_EQ(rig.manager->stepPresses[0].position.x, 10);

    // Held in the steps between the press and the release, up before and after.
    const auto& held = rig.manager->heldInStep;
    // 0.5 s / 0.02 s = 25 steps. The indexes tested below lie at least one step away from the
    // press at 0.1 s and the release at 0.3 s.
    ASSERT_EQ(held.size(), 25u);
    EXPECT_FALSE(held[3]);    // 0.08 s
    EXPECT_TRUE(held[5]);     // 0.12 s
    EXPECT_TRUE(held[13]);    // 0.28 s
    EXPECT_FALSE(held[16]);   // 0.34 s
}

TEST(ScriptRunner, AKeyIsSeenByOneStep) {
    Rig rig("at 0.1 key space\n");
    // Twenty frames run 16 steps, and only one of them may see the key go down. No script line
    // releases it, yet it must be up at the end.
    rig.frames(20);
    ASSERT_EQ(rig.manager->spaceFrames.size(), 1u);
    EXPECT_GE(rig.manager->spaceFrames[0] / 60.0, 0.1 - 1e-9);
    EXPECT_FALSE(rig.input.getKey(Key::Space));
}

TEST(ScriptRunner, CallsPassIntegersAndReferencedObjects) {
    Rig rig("at 0.1 call Manager.sellectCard 2\nat 0.2 call Manager.sellectCard Manager.startCard\n"
            "at 0.2 call Manager.ping\n");
    rig.frames(6);   // 0.1 s
    ASSERT_EQ(rig.manager->picks.size(), 1u);
    EXPECT_EQ(rig.manager->picks[0].kind, OpArg::Kind::Int);
    EXPECT_EQ(rig.manager->picks[0].value, 2);
    EXPECT_NEAR(rig.manager->pickTimes[0], 0.1, 1e-6);

    // Frame 11 ends at 0.183 s, still short of 0.2 s; frame 12 reaches it.
    rig.frames(5);
    EXPECT_EQ(rig.manager->picks.size(), 1u) << "not before its time";
    rig.frames(1);   // 0.2 s
    ASSERT_EQ(rig.manager->picks.size(), 2u);
    EXPECT_EQ(rig.manager->picks[1].kind, OpArg::Kind::Ref);
    EXPECT_EQ(rig.manager->picks[1].ref, rig.card);
    EXPECT_EQ(rig.manager->pings, 1);
    rig.frames(10);
    EXPECT_EQ(rig.manager->pings, 1) << "performed once";
    EXPECT_FALSE(rig.runner->failed());
}

TEST(ScriptRunner, AWrongCallStopsTheScriptWithOneLineNamingIt) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"at 0.1 call Nobody.ping", "s.txt:2: no component Nobody in the scene"},
        {"at 0.1 call Manager.jump", "s.txt:2: Manager has no operation 'jump'"},
        {"at 0.1 call Manager.sellectCard Nobody.card", "s.txt:2: no component Nobody in the scene"},
        {"at 0.1 call Manager.sellectCard Manager.endCard", "s.txt:2: Manager has no field 'endCard'"},
        {"at 0.1 call Manager.sellectCard Manager.emptySlot", "s.txt:2: Manager.emptySlot references no object"},
    };
    for (const auto& c : cases) {
        Rig rig(std::string("at 0 call Manager.ping\n") + c.line + "\nat 0.1 call Manager.ping\nat 1 dump x.json\n");
        rig.frames(5);
        EXPECT_FALSE(rig.runner->failed()) << "not yet due";
        // The 65 frames run by now reach 1.08 s, past the dump at 1 s, so it is not missing for
        // want of time.
        rig.frames(60);
        EXPECT_TRUE(rig.runner->failed()) << c.line;
        EXPECT_EQ(rig.runner->error(), c.error);
        EXPECT_EQ(rig.manager->pings, 1) << "nothing after the bad line runs";
        EXPECT_TRUE(rig.manager->picks.empty());
        EXPECT_TRUE(rig.dumps.empty());
        EXPECT_EQ(rig.runner->performed(), 1u);
        // A failed script does not count as finished, so a caller waiting for the end has to look
        // at failed() too.
        EXPECT_FALSE(rig.runner->finished());
    }
}

TEST(ScriptRunner, DumpsAreWrittenAfterTheFrameThatReachesTheirTime) {
    std::vector<std::uint64_t> stepsAtDump;
    int pingsAtDump = -1;
    // The callback needs the Rig that is being constructed with it, so it goes through a pointer
    // that is filled in before the first frame runs.
    Rig* self = nullptr;
    // a.json stands before the ping, yet its dump must see the ping: dumps wait until the frame's
    // actions and steps are done, then follow in script order.
    Rig rig("at 0.5 dump a.json\nat 0.5 call Manager.ping\nat 0.5 dump b.json\n# later\nat 1 dump out/c.json\n",
            [&](const std::string& f) {
                self->dumps.emplace_back(f, self->world.time().time);
                stepsAtDump.push_back(self->world.time().stepCount);
                if (f == "a.json") pingsAtDump = self->manager->pings;
            });
    self = &rig;
    // Frame 29 ends at 0.483 s and frame 30 at 0.5 s, where 0.5 / 0.02 gives the 25 steps expected
    // below.
    rig.frames(29);
    EXPECT_TRUE(rig.dumps.empty());
    rig.frames(1);
    ASSERT_EQ(rig.dumps.size(), 2u);
    EXPECT_EQ(rig.dumps[0].first, "a.json");
    EXPECT_EQ(rig.dumps[1].first, "b.json");
    EXPECT_NEAR(rig.dumps[0].second, 0.5, 1e-6);
    EXPECT_EQ(stepsAtDump[0], 25u) << "the dump at 0.5 s shows the steps up to 0.5 s";
    EXPECT_EQ(pingsAtDump, 1) << "and the script's actions at that time";
    rig.frames(30);
    ASSERT_EQ(rig.dumps.size(), 3u);
    EXPECT_EQ(rig.dumps[2].first, "out/c.json");
    EXPECT_NEAR(rig.dumps[2].second, 1.0, 1e-6);
    EXPECT_TRUE(rig.runner->finished());
}

TEST(ScriptRunner, AFrameThatFallsShortOfATimeOnlyByFloatRoundingStillReachesIt) {
    // 0.7f is a hair below 0.7: the action must not slip a whole frame.
    Rig rig("at 0.7 dump a.json\nat 1.4 dump b.json\n");
    // The clock reaches about 0.69999999 and then 1.39999998, so both comparisons with the
    // script's times need a small tolerance.
    rig.frames(1, 0.7f);
    ASSERT_EQ(rig.dumps.size(), 1u);
    rig.frames(1, 0.7f);
    EXPECT_EQ(rig.dumps.size(), 2u);
}

TEST(ScriptRunner, ADumpBeforeABadLineIsStillWrittenAndTheFirstErrorIsKept) {
    Rig rig("at 0.1 dump a.json\nat 0.1 call Manager.jump\nat 0.1 dump b.json\n");
    rig.frames(10);
    ASSERT_EQ(rig.dumps.size(), 1u);
    EXPECT_EQ(rig.dumps[0].first, "a.json");
    EXPECT_EQ(rig.runner->error(), "s.txt:2: Manager has no operation 'jump'");

    Rig quiet("at 0.1 dump a.json\nat 0.1 call Manager.jump\n",
              [](const std::string&) { throw std::runtime_error("disk full"); });
    quiet.frames(10);
    EXPECT_EQ(quiet.runner->error(), "s.txt:2: Manager has no operation 'jump'") << "the error that happened first";
}

TEST(ScriptRunner, ADumpThatCannotBeWrittenIsAnError) {
    // An exception from the callback does not leave runFrame. Its text is put behind the line
    // number and the file name, and the script stops, so the ping at 0.2 s is not made within the
    // 0.33 s played.
    Rig rig("at 0.1 dump /nowhere/x.json\nat 0.2 call Manager.ping\n",
            [](const std::string&) { throw std::runtime_error("cannot write the file"); });
    rig.frames(20);
    EXPECT_TRUE(rig.runner->failed());
    EXPECT_EQ(rig.runner->error(), "s.txt:1: dump /nowhere/x.json: cannot write the file");
    EXPECT_EQ(rig.manager->pings, 0);
}
