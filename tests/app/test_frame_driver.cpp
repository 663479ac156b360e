/*
 * Checks when the frame driver stops and what a dump contains, with no window. The driver tests
 * give each driver its own world and frame source, end it by time limit, source, request or
 * condition, and compare frame and physics step counts. The dump test follows one dump from adding
 * sections to reading the written file back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/app/FrameDriver.h"
#include "engine/app/Screen.h"
#include "engine/automation/Dump.h"
#include "engine/io/Files.h"

using namespace engine;

namespace {
/// A source that ends after a number of frames, as a closed window does.
struct Finite : FrameSource {
    int left;
    explicit Finite(int n) : left(n) {}
    std::optional<float> nextFrame() override {
        // Finite(3) gives three frames and then nothing, however often it is asked again.
        if (left-- <= 0) return std::nullopt;
        return 0.05f;
    }
};
}  // namespace

TEST(FrameDriver, RunsUntilTheFirstFrameThatReachesTheLimit) {
    // Headless frames come at 60 a second, so 2.5 seconds take 150 frames; a limit of 0 runs none.
    const std::pair<double, std::uint64_t> cases[] = {{0, 0}, {1.0 / 60, 1}, {1, 60}, {2.5, 150}, {10, 600}};
    for (auto [seconds, frames] : cases) {
        World w;
        HeadlessFrames headless;
        FrameDriver d(w, headless);
        d.setTimeLimit(seconds);
        EXPECT_EQ(d.run(), frames) << seconds;
        EXPECT_GE(w.time().time + 1e-9, seconds);
        // One frame of 1/60 s is shorter than a 0.02 s step and gives 0 steps; 2.5 s gives 125.
        // The small addend keeps a quotient just under a whole number from being cut down by one.
        EXPECT_EQ(w.time().stepCount, static_cast<std::uint64_t>(seconds / 0.02 + 1e-6)) << "physics steps follow game time";
    }
}

TEST(FrameDriver, EndsWhenTheSourceEndsOrOnRequest) {
    World w;
    Finite three(3);
    FrameDriver d(w, three);
    EXPECT_EQ(d.run(), 3u);
    EXPECT_NEAR(w.time().time, 0.15, 1e-6);

    HeadlessFrames headless;
    FrameDriver stopped(w, headless);
    // A request made before run still counts, and not even one frame is run.
    stopped.requestStop();
    EXPECT_EQ(stopped.run(), 0u);
}

TEST(Dump, SectionsAreBuiltWhenTakenAndWrittenAtomically) {
    World w;
    Dump dump;
    Screen screen;
    w.addSystem(dump);
    w.addSystem(screen);
    EXPECT_EQ(w.system<Dump>(), &dump);
    int calls = 0;
    dump.addSection("count", [&] { return nlohmann::json(++calls); });
    dump.addSection("screen", [&] { return nlohmann::json{{"width", screen.requested().width}}; });
    EXPECT_EQ(calls, 0) << "nothing is built before the dump is taken";
    screen.setResolution(1920, 1080, true);
    EXPECT_TRUE(screen.hasRequest());
    EXPECT_TRUE(screen.requested().fullScreen);

    auto j = dump.build();
    EXPECT_EQ(j["count"], 1);
    EXPECT_EQ(j["screen"]["width"], 1920);
    // Adding a name again replaces its section. The counter is gone from then on, so repeated
    // builds are equal and the file can be compared with a fresh one below.
    dump.addSection("count", [] { return nlohmann::json("replaced"); });
    EXPECT_EQ(dump.build()["count"], "replaced");
    EXPECT_TRUE(dump.hasSection("screen"));
    EXPECT_FALSE(dump.hasSection("ui"));

    // The process id keeps test runs at the same time from sharing a file.
    const auto file = (std::filesystem::temp_directory_path() / ("hordeline-dump-" + std::to_string(::getpid()))).string();
    ASSERT_TRUE(dump.write(file));
    EXPECT_EQ(nlohmann::json::parse(*Files::readText(file)), dump.build());
    std::filesystem::remove(file);
    EXPECT_FALSE(dump.write("/no/such/folder/dump.json"));
}

// A browser calls step() once per refresh: the same frames as run(), and the same end.
TEST(FrameDriver, StepByStepRunsTheSameFramesAsRun) {
    for (double seconds : {0.0, 1.0 / 60, 2.5}) {
        World a, b;
        HeadlessFrames fa, fb;
        FrameDriver whole(a, fa), stepped(b, fb);
        whole.setTimeLimit(seconds);
        stepped.setTimeLimit(seconds);
        const std::uint64_t frames = whole.run();
        while (stepped.step()) {
        }
        EXPECT_EQ(stepped.frames(), frames) << seconds;
        // Exact equality is fair here, as both worlds add up the same frame times in the same
        // order.
        EXPECT_EQ(a.time().time, b.time().time) << seconds;
        EXPECT_EQ(a.time().stepCount, b.time().stepCount) << seconds;
    }
    World w;
    HeadlessFrames frames;
    FrameDriver d(w, frames);
    d.setStopWhen([&w] { return w.time().frameCount >= 5; });
    int trues = 0;
    while (d.step()) ++trues;
    // The fifth frame does run, so frames() is 5 though only four calls answered true.
    EXPECT_EQ(trues, 4) << "the frame that meets the stop condition answers false";
    EXPECT_EQ(d.frames(), 5u);
}
