/*
 * Drives animators frame by frame through a World and checks the sprite shown, the current state
 * and the events that reach other components. Most tests fill an AnimatorController with states
 * first, then build an object whose Listener records each operation the clips call. Time moves
 * only in runFrame, so expected results follow from frame counts at 60 a second. An animator may
 * be advanced by an AnimationSystem or by its own update, and the later tests check that both ways
 * give the same playback and never add up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "../../support/Faults.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

/// Publishes operations that animation events call, and notes when each came.
struct Listener : Component {
    const char* typeName() const override { return "Listener"; }
    struct Call {
        std::string op;
        double time;
    };
    std::vector<Call> calls;
    std::function<void(const std::string&)> then;
    // Each operation is published under its own name, so a clip event with that name lands here.
    // The call is recorded before the hook runs, so it is kept even when the hook switches the
    // object off.
    Listener() {
        for (const char* op : {"colliderOn", "colliderOff", "fade", "tick", "tock"})
            publish(op, [this, op] {
                calls.push_back({op, world().time().time});
                if (then) then(op);
            });
    }
    int count(const std::string& op) const {
        int n = 0;
        for (auto& c : calls) n += c.op == op;
        return n;
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> v;
        for (auto& c : calls) v.push_back(c.op);
        return v;
    }
};

// Clips point into the sprites vector and the animator is given the address of ctrl, so sprites
// must not be resized once clips exist. Members are destroyed in reverse order, so the controller,
// sprites and system go before the world.
struct Rig {
    World world;
    AnimationSystem anims;
    std::vector<Sprite> sprites = std::vector<Sprite>(8);
    AnimatorController ctrl;
    GameObject* ob = nullptr;
    SpriteRenderer* sr = nullptr;
    Animator* ani = nullptr;
    Listener* ears = nullptr;

    Rig() {
        world.addSystem(anims);
        for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i].name = "s" + std::to_string(i);
        ctrl.name = "test";
    }
    // Stores pointers to the rig's own sprites, so the clip is valid only as long as the rig. The
    // ids must lie in 0 to 7.
    AnimationClip frames(std::initializer_list<int> ids, float fps, bool loop) {
        AnimationClip c;
        for (int i : ids) c.frames.push_back(&sprites[static_cast<std::size_t>(i)]);
        c.frameRate = fps;
        c.loop = loop;
        return c;
    }
    // Called after the states have been added, because setting the controller starts the first
    // state at once. The renderer is added before that so the first frame has somewhere to show.
    // Pass false to place the object before it becomes active.
    void build(bool active = true) {
        ob = &world.createObject("Unit", nullptr, active);
        sr = &ob->addComponent<SpriteRenderer>();
        ears = &ob->addComponent<Listener>();
        ani = &ob->addComponent<Animator>();
        ani->setController(&ctrl);
    }
    // Reads the number back out of the sprite's name, "s3" giving 3; -1 means that the renderer
    // has no sprite.
    int shown() const { return sr->sprite ? std::stoi(sr->sprite->name.substr(1)) : -1; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kFrame);
    }
};
}  // namespace

TEST(Animator, ShowsFramesAtTheClipRateAndLoops) {
    Rig r;
    r.ctrl.addState({"walk", r.frames({0, 1, 2, 3}, 10, true), ""});
    r.build();
    EXPECT_EQ(r.shown(), 0) << "the first frame shows as soon as the controller is set";
    // 10 fps at 60 frames a second: a new sprite every 6 frames, back to the first after 24.
    struct At { int frames, sprite; };
    int done = 0;
    // Frame counts are totals from the start, and the loop runs only the difference from the row
    // before. At 30 frames 0.5 s have passed, which is 0.1 s into the second pass of 0.4 s, so
    // sprite 1 shows. 600 frames are 10 s, exactly 25 passes, so sprite 0 shows and no drift has
    // built up.
    for (const At at : {At{5, 0}, At{6, 1}, At{11, 1}, At{12, 2}, At{18, 3}, At{24, 0}, At{30, 1}, At{600, 0}}) {
        r.frames(at.frames - done);
        done = at.frames;
        EXPECT_EQ(r.shown(), at.sprite) << "after " << at.frames << " frames";
    }
    EXPECT_FALSE(r.ani->isFinished());
}

TEST(Animator, ClipThatDoesNotLoopHoldsItsLastFrameOrGoesOn) {
    Rig r;
    r.ctrl.addState({"idle", r.frames({0}, 10, true), ""});
    r.ctrl.addState({"hit", r.frames({4, 5}, 10, false), ""});
    // The third value names the state to go on to when the clip ends; empty, as for "hit", means
    // staying on the last frame.
    r.ctrl.addState({"swing", r.frames({6, 7}, 10, false), "idle"});
    r.build();
    r.ani->play("hit");
    r.frames(60);
    EXPECT_TRUE(r.ani->isInState("hit"));
    EXPECT_TRUE(r.ani->isFinished());
    EXPECT_EQ(r.shown(), 5) << "holds the last frame";

    r.ani->play("swing");
    // 11 frames are 0.183 s, still inside the second sprite's share from 0.1 to 0.2 s. The next
    // frame reaches 0.2 s and ends the clip.
    r.frames(11);
    EXPECT_EQ(r.shown(), 7);
    r.frames(1);
    EXPECT_TRUE(r.ani->isInState("idle")) << "0.2 s of clip, then on to its next state";
    EXPECT_NEAR(r.ani->stateTime(), 0.0, 1e-6) << "carrying over only what the frame had left";
}

TEST(Animator, TriggersMoveBetweenStatesInTheOrderFired) {
    Rig r;
    r.ctrl.addState({"idle", r.frames({0}, 10, true), ""});
    r.ctrl.addState({"run", r.frames({1, 2}, 10, true), ""});
    r.ctrl.addState({"attack", r.frames({3, 4, 5}, 10, false), ""});
    // The arguments are trigger, source state and target state. An empty source lets the
    // transition be taken from any state.
    r.ctrl.addTransition("run", "", "run");
    r.ctrl.addTransition("idle", "", "idle");
    r.ctrl.addTransition("attack", "run", "attack");   // only a running unit can attack
    r.ctrl.addTransition("again", "attack", "attack");
    r.build();

    r.ani->setTrigger("run");
    EXPECT_TRUE(r.ani->isInState("idle")) << "taken at the next advance, not at once";
    r.frames(1);
    EXPECT_TRUE(r.ani->isInState("run"));
    EXPECT_EQ(r.ani->stateName(), "run");
    r.frames(5);
    const double t = r.ani->stateTime();
    r.ani->setTrigger("run");
    r.frames(1);
    EXPECT_GT(r.ani->stateTime(), t) << "a trigger into the state that plays does not restart it";

    // Both triggers are handled in one advance, in the order fired, so "idle" is applied to
    // whatever state "run" left.
    r.ani->setTrigger("run");
    r.ani->setTrigger("idle");
    r.frames(1);
    EXPECT_TRUE(r.ani->isInState("idle")) << "fired run then idle within one frame: the last one wins";

    // A trigger that finds no matching transition is used up by the advance that looked at it.
    // Were it kept, the move to "run" below would let the old attack through.
    r.ani->setTrigger("attack");   // no transition from idle
    r.frames(1);
    r.ani->setTrigger("run");
    r.frames(1);
    EXPECT_TRUE(r.ani->isInState("run")) << "the unwanted attack was forgotten, not kept for later";

    r.ani->setTrigger("attack");
    // 20 frames are 0.33 s, past the 0.3 s of the clip, so it is finished and holding when "again"
    // restarts it.
    r.frames(20);
    EXPECT_TRUE(r.ani->isFinished());
    r.ani->setTrigger("again");
    r.frames(1);
    EXPECT_FALSE(r.ani->isFinished()) << "a transition that names its own state restarts it";
    EXPECT_EQ(r.shown(), 3);

    // A trigger the controller doesn't know is ignored, and a reset withdraws one that is still
    // waiting, so the advance has nothing to do.
    r.ani->setTrigger("no-such-trigger");
    r.ani->setTrigger("idle");
    r.ani->resetTrigger("idle");
    r.frames(1);
    EXPECT_TRUE(r.ani->isInState("attack"));
}

TEST(Animator, EventsFireOncePerPassAtTheirTime) {
    Rig r;
    AnimationClip loop = r.frames({0, 1, 2, 3, 4}, 10, true);   // 0.5 s a pass
    // Listed out of time order on purpose: firing must follow the event times, not the order in
    // which they were written.
    loop.events = {{0.25f, "tock"}, {0.0f, "tick"}, {0.5f, "fade"}};
    r.ctrl.addState({"loop", loop, ""});
    r.build();
    // 89 frames are 1.483 s. The ticks at 0, 0.5 and 1 s and the tocks at 0.25, 0.75 and 1.25 s
    // make three each, while fade has passed only the ends at 0.5 and 1 s.
    r.frames(89);   // just short of three passes
    EXPECT_EQ(r.ears->count("tick"), 3);
    EXPECT_EQ(r.ears->count("tock"), 3);
    EXPECT_EQ(r.ears->count("fade"), 2);
    r.frames(1);    // 1.5 s: the third pass ends as the fourth begins
    EXPECT_EQ(r.ears->count("fade"), 3) << "an event at the clip's end fires as each pass ends";
    EXPECT_EQ(r.ears->count("tick"), 4);
    EXPECT_EQ(r.ears->count("tock"), 3);
    std::vector<double> tocks;
    for (auto& c : r.ears->calls)
        if (c.op == "tock") tocks.push_back(c.time);
    ASSERT_EQ(tocks.size(), 3u);
    // An event is noticed by the frame that passes its time, so the clock it records may be up to
    // one frame off.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(tocks[static_cast<std::size_t>(i)], 0.25 + 0.5 * i, kFrame + 1e-6);
    EXPECT_EQ(r.ears->calls.front().op, "tick") << "an event at 0 fires as the state begins";
}

TEST(Animator, StabBurstRunsItsEventsInOrderUntilTheObjectSwitchesItselfOff) {
    // A burst of stabs as content authors it: each stab calls colliderOn, colliderOff, then fade,
    // and fade either stabs again or puts the object away.
    Rig r;
    // An empty clip in the first state lets the object wait, showing and firing nothing, until the
    // trigger comes.
    r.ctrl.addState({"rest", AnimationClip{}, ""});
    AnimationClip stab = r.frames({1, 2, 3}, 20, false);   // 0.15 s
    stab.events = {{0.05f, "colliderOn"}, {0.1f, "colliderOff"}, {0.15f, "fade"}};
    r.ctrl.addState({"attack", stab, ""});
    r.ctrl.addTransition("attack", "", "attack");
    // Needed for the second and later stabs: fade fires while "attack" is still the current state,
    // and a transition from any state doesn't restart the one that plays.
    r.ctrl.addTransition("attack", "attack", "attack");
    r.build();
    int number = 3;
    // The count drops with each stab asked for. From 3, the call below starts the first stab and
    // leaves 2, the fades of the first two stabs leave 1 and then 0, and the third fade finds 0
    // and switches the object off. That makes three stabs and nine events.
    auto fade = [&] {
        if (number <= 0) {
            r.ob->setActive(false);
            return;
        }
        r.ani->setTrigger("attack");
        --number;
    };
    r.ears->then = [&](const std::string& op) {
        if (op == "fade") fade();
    };
    fade();
    r.frames(120);
    EXPECT_FALSE(r.ob->activeSelf());
    EXPECT_EQ(r.ears->ops(), (std::vector<std::string>{"colliderOn", "colliderOff", "fade", "colliderOn",
                                                        "colliderOff", "fade", "colliderOn", "colliderOff", "fade"}));
    EXPECT_EQ(r.anims.animatorCount(), 0u) << "switched off, it left the system";

    r.ears->calls.clear();
    // One stab this time: the direct call takes the count to 0, so the stab's own fade puts the
    // object away.
    number = 1;
    r.ob->setActive(true);
    EXPECT_TRUE(r.ani->isInState("rest")) << "activation starts the first state again";
    fade();
    r.frames(60);
    EXPECT_EQ(r.ears->count("colliderOn"), 1);
    EXPECT_FALSE(r.ob->activeSelf());
}

TEST(Animator, EventThatSwitchesTheObjectOffEndsTheAdvance) {
    Rig r;
    AnimationClip boom = r.frames({0, 1}, 10, false);
    // "fade" and "tick" share a time and "tock" comes later, so stopping has to work both among
    // events of the same moment and for those still ahead in the frame.
    boom.events = {{0.1f, "fade"}, {0.1f, "tick"}, {0.2f, "tock"}};
    r.ctrl.addState({"boom", boom, ""});
    r.build();
    r.ears->then = [&](const std::string& op) {
        if (op == "fade") r.ob->setActive(false);
    };
    r.world.runFrame(0.5f);   // one long frame passes every event time
    EXPECT_EQ(r.ears->ops(), (std::vector<std::string>{"fade"}));
}

TEST(Animator, OrbitAndSpinCurvesMoveTheObjectLocally) {
    Rig r;
    AnimationClip circle;
    circle.duration = 4;
    // A circle of radius 2 around (0.5, 0), starting at 90 degrees and turning 90 degrees a
    // second. After 1 s the angle is 180, which gives x = 0.5 - 2 = -1.5 and y = 0.
    circle.orbit = OrbitCurve{2.0f, 90.0f, 90.0f, {0.5f, 0.0f}};
    // Turns by -90 degrees a second from 10, so after 1 s it stands at -80, read back as 280.
    circle.spin = SpinCurve{-90.0f, 10.0f};
    r.ctrl.addState({"circle", circle, ""});
    auto& ring = r.world.createObject("Ring");
    ring.transform().setPosition({10, 10, 0});
    // Built inactive so that the parent and depth are set before the clip starts. The row at 0 s
    // runs no frame, so activation alone must put the object on its curve.
    r.build(false);
    r.ob->setParent(&ring, false);
    r.ob->transform().setLocalPosition({0, 0, -1});
    r.ob->setActive(true);
    struct At { float seconds, x, y, z; };
    float done = 0;
    // Both curves make a whole turn in the clip's 4 s, so the row at 5 s equals the one at 1 s.
    for (const At at : {At{0, 0.5f, 2, 10}, At{1, -1.5f, 0, 280}, At{2, 0.5f, -2, 190}, At{5, -1.5f, 0, 280}}) {
        // Steps of 0.25 add up exactly in a float, so the loop stops right on the time of the row.
        while (done < at.seconds) {
            r.world.runFrame(0.25f);
            done += 0.25f;
        }
        const Vector3 p = r.ob->transform().localPosition();
        EXPECT_NEAR(p.x, at.x, 1e-4) << "at " << at.seconds << " s";
        EXPECT_NEAR(p.y, at.y, 1e-4) << "at " << at.seconds << " s";
        EXPECT_FLOAT_EQ(p.z, -1) << "depth kept";
        EXPECT_NEAR(r.ob->transform().localEulerAngles().z, at.z, 1e-3) << "at " << at.seconds << " s";
    }
    // The parent stands at x = 10 and the local x is -1.5.
    EXPECT_NEAR(r.ob->transform().position().x, 8.5f, 1e-4) << "around the parent";
}

/// One object playing a plain loop of two frames at 10 a second, in a World with no systems.
struct TwoFrameLoop {
    World w;
    AnimatorController ctrl;
    std::vector<Sprite> s = std::vector<Sprite>(2);
    SpriteRenderer* sr = nullptr;
    Animator* ani = nullptr;

    // Each sprite lasts 0.1 s, which is 6 frames, and a pass lasts 12. The loop flag is left at
    // its default, and the tests that run on to a second pass rely on that being a loop.
    TwoFrameLoop() {
        AnimationClip clip;
        clip.frames = {&s[0], &s[1]};
        clip.frameRate = 10;
        ctrl.addState({"a", clip, ""});
        auto& ob = w.createObject("X");
        sr = &ob.addComponent<SpriteRenderer>();
        ani = &ob.addComponent<Animator>();
        ani->setController(&ctrl);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.runFrame(kFrame);
    }
};

TEST(Animator, AdvancesItselfWithoutTheSystemAndSurvivesEitherTeardownOrder) {
    TwoFrameLoop f;
    f.frames(6);
    EXPECT_EQ(f.sr->sprite, &f.s[1]) << "no AnimationSystem: its own update moves it on";

    // Held by a pointer so that it can be destroyed while the World it was added to, and an
    // animator registered with it, still exist.
    auto sys = std::make_unique<AnimationSystem>();
    World w2;
    w2.addSystem(*sys);
    auto& a2 = w2.createObject("Y").addComponent<Animator>();
    EXPECT_EQ(sys->animatorCount(), 1u);
    sys.reset();
    a2.gameObject().setActive(false);   // must not reach the destroyed system
    EXPECT_FALSE(a2.isActiveAndEnabled());
}

TEST(AnimatorController, BuildsStatesAndTransitionsAndNamesWhatIsWrong) {
    std::vector<Sprite> sprites(3);
    AnimatorController c;
    c.name = "walker";
    AnimationClip idle;
    idle.frames = {&sprites[0], &sprites[1]};
    idle.frameRate = 4;
    c.addState({"idle", idle, ""});
    AnimationClip attack;
    attack.frames = {&sprites[2]};
    attack.loop = false;
    // Given latest first, to show that adding the state sorts them.
    attack.events = {{0.2f, "colliderOff"}, {0.1f, "colliderOn"}};
    c.addState({"attack", attack, "idle"});
    c.addTransition("attack", "", "attack");
    c.addTransition("idle", "attack", "idle");
    EXPECT_NO_THROW(c.check());
    ASSERT_EQ(c.stateCount(), 2);
    // Two frames at 4 a second.
    EXPECT_FLOAT_EQ(c.state(0).clip.length(), 0.5f);
    EXPECT_EQ(c.state(1).clip.events[0].operation, "colliderOn") << "events kept in time order";
    ASSERT_EQ(c.transitions().size(), 2u);
    // -1 stands for an empty source, any state; otherwise this is the index of the state.
    EXPECT_EQ(c.transitions()[0].from, -1);
    EXPECT_EQ(c.transitions()[1].from, 1);
    // An id is given to each trigger name the transitions use, starting at 0; -1 means that no
    // transition uses the name.
    EXPECT_EQ(c.triggerId("attack"), 0);
    EXPECT_EQ(c.triggerId("run"), -1);

    struct Bad {
        std::function<void(AnimatorController&)> build;
        const char* message;
    };
    // Each case gets a new controller that already holds "idle", so that adding "idle" again is
    // the duplicate. The message must carry the controller's name as well as the fault.
    for (const Bad& b : std::vector<Bad>{
             {[](AnimatorController& k) { k.addState({"idle", {}, ""}); }, "state \"idle\" appears twice"},
             {[](AnimatorController& k) { k.addTransition("t", "", "run"); }, "transition to unknown state \"run\""},
             {[](AnimatorController& k) { k.addTransition("t", "run", "idle"); }, "transition from unknown state \"run\""},
             {[](AnimatorController& k) {
                  k.addState({"jump", {}, "land"});
                  k.check();
              },
              "state \"jump\" goes on to unknown state \"land\""}}) {
        AnimatorController k;
        k.name = "walker";
        k.addState({"idle", {}, ""});
        std::string msg = "(no error)";
        try {
            b.build(k);
        } catch (const std::runtime_error& e) {
            msg = e.what();
        }
        EXPECT_NE(msg.find(b.message), std::string::npos) << msg;
        EXPECT_NE(msg.find("animation \"walker\""), std::string::npos) << msg;
    }
}

TEST(Animator, EventWithNoOperationIsReportedOnce) {
    // The log is shared by the whole process, so it is emptied for the count below, and echo is
    // switched back on at the end.
    Log::setEcho(false);
    Log::clear();
    testsupport::ExpectFaults faults;
    Rig r;
    AnimationClip clip = r.frames({0}, 10, true);
    // The clip lasts 0.1 s and loops, so in 30 frames this event comes due about once every six
    // frames, yet only the first time may be reported.
    clip.events = {{0.0f, "nobodyHasThis"}};
    r.ctrl.addState({"a", clip, ""});
    r.build();
    r.frames(30);
    int said = 0;
    for (auto& l : Log::lines()) said += l.find("no component publishes \"nobodyHasThis\"") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(faults.lines.size(), 1u) << "a fault, so a test that does not expect it fails";
    Log::setEcho(true);
}

TEST(Animator, AnimatorsMadeBeforeTheSystemWasAddedJoinIt) {
    TwoFrameLoop f;
    // Declared after the fixture, so the system is destroyed before the World that it was added
    // to.
    AnimationSystem sys;
    f.w.addSystem(sys);
    f.frames(6);
    EXPECT_EQ(sys.animatorCount(), 1u);
    // This is the check that tells the two cases apart. Advanced twice a frame, six frames would
    // make 0.2 s, a whole pass, and the first sprite would show again.
    EXPECT_EQ(f.sr->sprite, &f.s[1]) << "advanced once a frame, by the system";
    f.frames(6);
    EXPECT_EQ(f.sr->sprite, &f.s[0]) << "not twice a frame";
}

TEST(Animator, ControllerTakenAwayMidLoopLeavesTheFrameUntilOneIsGivenAgain) {
    for (const bool withSystem : {false, true}) {
        SCOPED_TRACE(withSystem ? "advanced by the system" : "advancing itself");
        TwoFrameLoop f;
        AnimationSystem sys;
        // Without this the system stays unused and the animator advances through its own update;
        // the expectations are the same for both.
        if (withSystem) f.w.addSystem(sys);
        f.frames(6);
        ASSERT_EQ(f.sr->sprite, &f.s[1]);
        f.ani->setController(nullptr);
        // 6 and 9 frames make 0.25 s, past the 0.2 s pass, so a clip still running would have gone
        // back to the first sprite.
        f.frames(9);   // past the end of a pass, where a loop would go on
        EXPECT_EQ(f.sr->sprite, &f.s[1]) << "nothing plays";
        EXPECT_EQ(f.ani->stateIndex(), -1);
        f.ani->setController(&f.ctrl);
        EXPECT_EQ(f.sr->sprite, &f.s[0]) << "given again, it starts over";
        f.frames(6);
        EXPECT_EQ(f.sr->sprite, &f.s[1]);
    }
}
