/*
 * Steps a world in fixed frames of 1/60 s and checks on which frame coroutines resume and named
 * calls fire. Components write to a log or a counter as they run, and the tests compare that
 * record after a known number of frames. Routines run as far as their first wait when they are
 * started, then the world's scheduler resumes them during frames. Calls by name look up operations
 * that a component has published, and an unknown name is reported as a fault.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../support/Faults.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// Records what happened for the tests: marks holds the world time at each resume, with negative
// values for the start and end of outer, and calls counts the runs of "tick".
struct Seq : Component {
    const char* typeName() const override { return "Seq"; }
    std::vector<double> marks;
    int calls = 0;
    // Publishing in the constructor makes the name known before a test can invoke it.
    Seq() { publish("tick", [this] { ++calls; }); }
    Routine waits(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForSeconds(seconds);
            marks.push_back(world().time().time);
        }
    }
    Routine outer() {
        marks.push_back(-1);
        co_await waits(0.1f, 2);
        marks.push_back(-2);
    }
};

// Sixty frames make one second, so the waits in the tests translate directly: 0.1 s is 6 frames.
void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.runFrame(1.0f / 60);
}
}  // namespace

TEST(Routine, WaitEndsOnFirstFrameAtOrAfterItsTimeNeverInItsOwnFrame) {
    World w;
    auto& s = w.createObject("S").addComponent<Seq>();
    s.startRoutine(s.waits(0.5f, 1));
    // Half a second is 30 frames: after 29 the wait must still hold, and the next one ends it.
    frames(w, 29);
    EXPECT_TRUE(s.marks.empty());
    frames(w, 1);
    ASSERT_EQ(s.marks.size(), 1u);
    EXPECT_NEAR(s.marks[0], 0.5, 1e-6);

    s.marks.clear();
    s.startRoutine(s.waits(0.0f, 3));   // a wait of 0 lasts one frame
    frames(w, 1);
    EXPECT_EQ(s.marks.size(), 1u);
    frames(w, 2);
    EXPECT_EQ(s.marks.size(), 3u);
}

TEST(Routine, AwaitingAnotherRoutineResumesWhenItEnds) {
    World w;
    auto& s = w.createObject("S").addComponent<Seq>();
    s.startRoutine(s.outer());
    EXPECT_EQ(s.marks, std::vector<double>{-1}) << "runs at once up to its first wait";
    // Two waits of 6 frames each. The result is four marks: -1, two times and -2.
    frames(w, 12);
    ASSERT_EQ(s.marks.size(), 4u);
    EXPECT_EQ(s.marks.back(), -2);
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

namespace {
// Logs a positive number on the way into a step and, for leaf, its negative on the way out, so the
// log shows the exact order of hand-overs.
struct Chain : Component {
    const char* typeName() const override { return "Chain"; }
    std::vector<int> log;
    Routine leaf(int id, bool wait) {
        log.push_back(id);
        // With wait false the coroutine ends without suspending at all, so its parent must carry
        // on within the same start.
        if (wait) co_await NextFrame{};
        log.push_back(-id);
    }
    Routine mid() {
        log.push_back(10);
        co_await leaf(1, false);
        log.push_back(11);
        co_await leaf(2, true);
        log.push_back(12);
    }
    Routine top() {
        log.push_back(100);
        co_await mid();
        log.push_back(101);
    }
    Routine deep(int depth) {
        if (depth > 0) co_await deep(depth - 1);
        // Runs after the child has ended, once per level. It needs a log with at least one entry.
        ++log.back();
    }
};
}  // namespace

// A child that starts or ends hands over to the next coroutine at once, with nothing between.
TEST(Routine, NestedRoutinesRunInOrderAcrossStartsAndEnds) {
    World w;
    auto& c = w.createObject("C").addComponent<Chain>();
    auto& other = w.createObject("O").addComponent<Seq>();
    c.startRoutine(c.top());
    EXPECT_EQ(c.log, (std::vector<int>{100, 10, 1, -1, 11, 2})) << "up to the first wait, through a child that never waits";
    other.startRoutine(other.waits(0.0f, 1));
    frames(w, 1);
    EXPECT_EQ(c.log, (std::vector<int>{100, 10, 1, -1, 11, 2, -2, 12, 101}));
    EXPECT_EQ(other.marks.size(), 1u);
    EXPECT_EQ(w.scheduler().runningCount(), 0u);

    // Hand-overs do not nest on the stack: a deep chain without waits ends in one start.
    c.log = {0};
    // Depths 20000 down to 0 are 20001 coroutines, each adding one to the starting 0.
    c.startRoutine(c.deep(20000));
    EXPECT_EQ(c.log.back(), 20001);
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

TEST(Routine, DeactivatingTheObjectEndsItsRoutinesButDisablingDoesNot) {
    World w;
    auto& o = w.createObject("S");
    auto& s = o.addComponent<Seq>();
    // Marks are due every 6 frames: the first by frame 7, the second by frame 13 although the
    // component is disabled. After the object is deactivated, 60 more frames add none.
    s.startRoutine(s.waits(0.1f, 100));
    frames(w, 7);
    EXPECT_EQ(s.marks.size(), 1u);
    s.setEnabled(false);
    frames(w, 6);
    EXPECT_EQ(s.marks.size(), 2u);
    o.setActive(false);
    frames(w, 60);
    EXPECT_EQ(s.marks.size(), 2u);
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

TEST(Routine, StopRoutineEndsOnlyThatOne) {
    World w;
    auto& s = w.createObject("S").addComponent<Seq>();
    auto h = s.startRoutine(s.waits(0.1f, 1));
    s.startRoutine(s.waits(0.2f, 1));
    s.stopRoutine(h);
    EXPECT_FALSE(w.scheduler().isRunning(h));
    // 20 frames are a third of a second, long enough for both waits. The single mark at 0.2 shows
    // that the stopped routine left none at 0.1.
    frames(w, 20);
    ASSERT_EQ(s.marks.size(), 1u);
    EXPECT_NEAR(s.marks[0], 0.2, 1e-6);
}

TEST(Invoke, ANameThatNamesNothingIsReportedOnceAtTheCall) {
    World w;
    auto& s = w.createObject("Manager").addComponent<Seq>();
    // Collects faults in lines while it is in scope, so they can be compared instead of failing
    // the test.
    testsupport::ExpectFaults faults;
    s.invoke("tikc", 1.0f);
    ASSERT_EQ(faults.lines.size(), 1u) << "at the call, before any frame";
    EXPECT_EQ(faults.lines[0], "invoke on \"Manager\": Seq has no operation \"tikc\"");
    s.invokeRepeating("tikc", 0, 0.1f);
    s.invoke("tikc", 2.0f);
    frames(w, 60);
    EXPECT_EQ(faults.lines.size(), 1u) << "once per name, and nothing more when it comes due";
    EXPECT_EQ(s.calls, 0);
    EXPECT_TRUE(s.isInvoking("tikc")) << "still scheduled, so cancelling works as for any name";
    s.cancelInvoke("tikc");
    EXPECT_FALSE(s.isInvoking("tikc"));
    // A different unknown name is reported anew, and the message begins with the function that was
    // called.
    s.invokeRepeating("tock", 0, 1);
    ASSERT_EQ(faults.lines.size(), 2u);
    EXPECT_EQ(faults.lines[1], "invokeRepeating on \"Manager\": Seq has no operation \"tock\"");
    s.invoke("tick", 0);
    EXPECT_EQ(faults.lines.size(), 2u) << "a published name is no fault";
}

TEST(Invoke, AFaultOutsideAnExpectationFailsTheTest) {
    World w;
    auto& s = w.createObject("Manager").addComponent<Seq>();
    // GoogleTest catches the failure here and looks for the text as a substring, so this test
    // passes because the fault was raised as a failure.
    EXPECT_NONFATAL_FAILURE(s.invoke("nothing", 1.0f), "Seq has no operation \"nothing\"");
}

TEST(Invoke, DelayedAndRepeatingCallsByNameAndCancel) {
    World w;
    auto& s = w.createObject("S").addComponent<Seq>();
    s.invokeRepeating("tick", 0, 1);
    frames(w, 1);
    EXPECT_EQ(s.calls, 1) << "a delay of 0 calls on the next frame";
    // Three more seconds at one call a second bring the count from 1 to 4.
    frames(w, 60 * 3);
    EXPECT_EQ(s.calls, 4);
    s.cancelInvoke("tick");
    EXPECT_FALSE(s.isInvoking("tick"));
    frames(w, 120);
    EXPECT_EQ(s.calls, 4);
    s.invoke("tick", 1.0f);
    // One frame short of the second, so the call is shown to come on the 60th frame and not
    // earlier.
    frames(w, 59);
    EXPECT_EQ(s.calls, 4);
    frames(w, 1);
    EXPECT_EQ(s.calls, 5);
}
