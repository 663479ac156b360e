// A session written down by the Recorder and played by the ScriptRunner: the same frames, and
// the same input calls at the same frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/automation/Recorder.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/io/Files.h"

using namespace engine;

namespace {

// One input event together with the world's frame count at the moment Input's listener was called.
// Two runs compared as lists of these must agree on when an event came as well as on what it was.
struct Seen {
    std::uint64_t frame;
    InputEvent event;
};

// Compares field by field, the frame included, because `EXPECT_EQ` on the two vectors at the end
// of the first test needs this operator. A field added to InputEvent is not compared until it is
// named here.
bool operator==(const Seen& a, const Seen& b) {
    return a.frame == b.frame && a.event.type == b.event.type && a.event.position == b.event.position &&
           a.event.pointer == b.event.pointer && a.event.key == b.event.key;
}

/// Feeds a frame's calls at its start, as a window does with the events it polled.
class Player : public System {
public:
    Player(const World& world, Input& input) : world_(world), input_(input) {}
    void beginFrame() override {
        // The frame count picks the calls, so two worlds run with the same list of frame lengths
        // get the same input on the same frames. The calls give 1, 3, 2, 3 and 3 events on frames
        // 2 to 6, which is the 12 the test expects.
        switch (world_.time().frameCount) {
        case 2: input_.pointerDown({300, 200}); break;
        case 3:
            input_.pointerMove({301.25f, 199.5f});
            input_.pointerDown({1200.3f, 40.7f}, 3);   // a second finger
            input_.keyDown(Key::W);
            break;
        case 4:
            input_.keyDown(Key::PadSouth);   // a gamepad's button and stick
            input_.setStick({0.25f, -0.75f});
            break;
        case 5:
            input_.keyUp(Key::W);
            // Pointer 0 from frame 2 and pointer 3 from frame 3 are both still down here, so this
            // one call reaches the listener as two ups.
            input_.releasePointers();   // focus lost: every held pointer goes up
            break;
        case 6:
            input_.pointerMove({-12, 1090});   // hovering over the bars
            input_.releasePad();               // the pad unplugged: its button up, its stick at rest
            break;
        default: break;
        }
    }

private:
    const World& world_;
    Input& input_;
};

// The lengths differ so that a replay at a fixed rate, or with rounded lengths, would not match.
// There are enough of them to reach the last case in Player, frame 6.
std::vector<float> uneven() { return {0.0166667f, 0.1f, 0.0171234f, 0.0162001f, 0.033f, 0.0166f, 0.05f}; }

// The process id at the end of the name keeps test processes running at the same time from writing
// to each other's file.
std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))).string();
}

}  // namespace

TEST(Recorder, ASessionPlaysAgainOnTheSameFramesWithTheSameInputAtTheSameFrames) {
    const std::string file = tempFile("hordeline-recording-");
    std::vector<Seen> played, replayed;
    double playedTime = 0;
    {
        // The seed goes to the world and again to the recorder, which is handed the number to
        // write. The two must agree or the recording would name a seed its session never had. The
        // block ends the recorder's life before the file is loaded.
        World world(99);
        Input input(world.time());
        Recorder recorder(world, input, file, 99, {{"content", "5eed"}, {"hero", "Thief"}});
        Player player(world, input);
        world.addSystem(recorder);
        world.addSystem(player);
        world.addSystem(input);
        for (float dt : uneven()) world.runFrame(dt);
        playedTime = world.time().time;
        ASSERT_FALSE(recorder.failed()) << recorder.error();
    }
    Script script = loadScript(file);
    EXPECT_EQ(script.seed, 99u);
    EXPECT_EQ(script.settings, (SessionSettings{{"content", "5eed"}, {"hero", "Thief"}})) << "what else shaped it";
    EXPECT_EQ(script.frames, uneven()) << "every frame's length, exactly";

    // What the player fed, frame by frame (Input has one listener: the recorder's is gone).
    {
        // The player's session is run a second time without a recorder, since the listener slot is
        // needed to collect what was fed. Seed and frame lengths are those of the recorded run, so
        // its frame counts match too.
        World world(99);
        Input input(world.time());
        Player player(world, input);
        input.setListener([&](const InputEvent& e) { played.push_back({world.time().frameCount, e}); });
        world.addSystem(player);
        world.addSystem(input);
        for (float dt : uneven()) world.runFrame(dt);
    }
    {
        // From here on the seed, the frame lengths and the input come from the loaded file and not
        // from the constants above, so a value lost in the recording shows up as a difference.
        World world(*script.seed);
        Input input(world.time());
        ScriptRunner runner(world, input, script, nullptr);
        input.setListener([&](const InputEvent& e) { replayed.push_back({world.time().frameCount, e}); });
        world.addSystem(input);
        world.addSystem(runner);
        for (float dt : script.frames) world.runFrame(dt);
        // Compared as exact doubles: the clock is a sum of frame lengths, and one length read back
        // slightly off would change it.
        EXPECT_EQ(world.time().time, playedTime) << "the same clock, to the last bit";
        EXPECT_TRUE(runner.finished());
    }
    ASSERT_EQ(played.size(), 12u);   // releasePointers as two ups, releasePad as a key up and a stick
    EXPECT_EQ(replayed, played);
    std::filesystem::remove(file);
}

TEST(Recorder, ItsNumbersReadBackToTheSameValues) {
    for (float v : {0.0f, 300.0f, -12.0f, 1200.3f, 1.6666668e-02f, 0.1f, 3.4e-7f, 1919.99994f}) {
        const std::string text = Recorder::numberText(v);
        // The value travels as the X of a drag. The seed line is needed because a script without
        // one refuses positions off the canvas, and -12 is such a position.
        Script s = parseScript("seed 1\nat 0 drag " + text + " 1", "n.txt");
        EXPECT_EQ(s.actions[0].position.x, v) << text;
    }
    EXPECT_EQ(Recorder::timeText(0), "0");
    EXPECT_EQ(Recorder::timeText(12.5), "12.5");
    // Times are shortened where `numberText` must keep the exact value: 1/60 loses its further
    // digits and 7200.00000004 loses its tail.
    EXPECT_EQ(Recorder::timeText(1.0 / 60), "0.0166667");
    EXPECT_EQ(Recorder::timeText(7200.00000004), "7200");
}

TEST(Recorder, AFileThatCannotBeMadeIsTold) {
    World world;
    Input input(world.time());
    try {
        Recorder r(world, input, "/nonexistent-folder/rec.txt", 1);
        ADD_FAILURE() << "made a recording in a missing folder";
    } catch (const std::runtime_error& e) {
        // The fragment ends in a colon and a space, so a reason has to follow. Its wording is left
        // open because it comes from the system.
        EXPECT_NE(std::string(e.what()).find("cannot create the recording /nonexistent-folder/rec.txt: "), std::string::npos)
            << e.what();
    }
}

TEST(Recorder, ARecordedSessionIsRefusedWithOtherContentOrOptionsThanItWasRecordedWith) {
    const std::string file = tempFile("hordeline-shaped-");
    // One frame line is what makes the script a recorded session. Its time 0.0166667 and its
    // length 0.016667 differ by 0.0000003, so the parser has to allow for the rounding of written
    // times.
    const std::string frames = "at 0.0166667 frame 0.016667\n";
    struct Case {
        const char* label;
        std::string header;         // the recording's lines before its frames
        SessionSettings now;        // this run's
        const char* refusal;        // null: it plays
    };
    // The settings of a run that matches the recording. The refused cases change one value of it,
    // or record a key it lacks, in which case the message gives this run's value as "none".
    const SessionSettings recorded{{"content", "5eed"}, {"autoplay", "off"}, {"hero", "Warrior"}};
    const Case cases[] = {
        {"the same", "seed 3\nwith content 5eed\nwith autoplay off\nwith hero Warrior\n", recorded, nullptr},
        {"another hero", "seed 3\nwith content 5eed\nwith autoplay off\nwith hero Warrior\n",
         {{"content", "5eed"}, {"autoplay", "off"}, {"hero", "Thief"}}, "was recorded with hero Warrior, not Thief"},
        {"other content", "seed 3\nwith content 5eed\nwith autoplay off\nwith hero Warrior\n",
         {{"content", "beef"}, {"autoplay", "off"}, {"hero", "Warrior"}}, "was recorded with content 5eed, not beef"},
        {"the bot", "seed 3\nwith content 5eed\nwith autoplay off\nwith hero Warrior\n",
         {{"content", "5eed"}, {"autoplay", "on"}, {"hero", "Warrior"}}, "was recorded with autoplay off, not on"},
        {"a setting this run lacks", "seed 3\nwith mode hard\n", recorded, "was recorded with mode hard, not none"},
        {"a recording from before settings were kept", "seed 3\n", recorded, nullptr},
    };
    for (const Case& c : cases) {
        // The same file is written anew for each case, so `readScript` sees this case's header
        // followed by the one frame.
        ASSERT_TRUE(Files::writeAtomic(file, c.header + frames));
        Options o;
        o.script = file;
        o.session = c.now;
        if (!c.refusal) {
            EXPECT_NO_THROW(readScript(o)) << c.label;
            continue;
        }
        try {
            readScript(o);
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.label << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
        }
    }
    // A plain script (no frames) shapes nothing of its own: any options go.
    ASSERT_TRUE(Files::writeAtomic(file, "with hero Warrior\nat 1 tap 5 5\n"));
    Options plain;
    plain.script = file;
    EXPECT_NO_THROW(readScript(plain));
    std::filesystem::remove(file);
}
