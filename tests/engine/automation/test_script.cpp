#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/automation/Script.h"

using namespace engine;
using T = ScriptAction::Type;

TEST(Script, ParsesEveryActionWithItsLineAndTime) {
    // The text mixes in what the parser must skip: a comment line, an empty line, a comment after
    // an action, a leading tab, extra spaces and a carriage return before the newline. Thirteen
    // lines give eleven actions.
    const char* text =
        "# tutorial, then the stick\n"
        "\n"
        "at 0 tap 960 540\n"
        "at 0.5   down 100 200   # finger on the stick\n"
        "\tat 0.5 drag 150.5 200\r\n"
        "at 1.25 up 1920 1080\n"
        "at 2 key space\n"
        "at 2 key ESCAPE\n"
        "at 3 call InGameManager.sellectCard 2\n"
        "at 3 call InGameManager.sellectCard -1\n"
        "at 4 call MenuManager.select MenuManager.start_card\n"
        "at 5 call Pause.resume\n"
        "at 6 dump out/state.json\n";
    Script s = parseScript(text, "run.txt");
    EXPECT_EQ(s.file, "run.txt");
    ASSERT_EQ(s.actions.size(), 11u);

    const auto& a = s.actions;
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[0].type, T::Tap);
    EXPECT_EQ(a[0].time, 0);
    EXPECT_EQ(a[0].position.x, 960);
    EXPECT_EQ(a[0].position.y, 540);

    EXPECT_EQ(a[1].line, 4);
    EXPECT_EQ(a[1].type, T::Down);
    EXPECT_DOUBLE_EQ(a[1].time, 0.5);
    EXPECT_EQ(a[1].position.y, 200);

    EXPECT_EQ(a[2].type, T::Drag);
    EXPECT_FLOAT_EQ(a[2].position.x, 150.5f);
    EXPECT_EQ(a[3].type, T::Up);
    EXPECT_DOUBLE_EQ(a[3].time, 1.25);
    // X 1920 and Y 1080 are the far edges of the canvas and still count as inside. The error table
    // below refuses 1921 and 1080.5.
    EXPECT_EQ(a[3].position.x, 1920);

    EXPECT_EQ(a[4].type, T::Key);
    EXPECT_EQ(a[4].key, Key::Space);
    // Key names are matched without regard to case, unlike action names: "TAP" is an unknown
    // action in the error table.
    EXPECT_EQ(a[5].key, Key::Escape);

    EXPECT_EQ(a[6].type, T::Call);
    EXPECT_EQ(a[6].component, "InGameManager");
    EXPECT_EQ(a[6].operation, "sellectCard");
    // The argument's form decides its kind: a whole number is Int, a dotted name is Ref and is
    // split at the dot into component and field, and no word at all is None. The names are kept as
    // text, so the misspelt `sellectCard` comes back as written.
    EXPECT_EQ(a[6].arg, ScriptAction::Arg::Int);
    EXPECT_EQ(a[6].intArg, 2);
    EXPECT_EQ(a[7].intArg, -1);

    EXPECT_EQ(a[8].arg, ScriptAction::Arg::Ref);
    EXPECT_EQ(a[8].refComponent, "MenuManager");
    EXPECT_EQ(a[8].refField, "start_card");
    EXPECT_EQ(a[9].arg, ScriptAction::Arg::None);
    EXPECT_EQ(a[9].operation, "resume");

    EXPECT_EQ(a[10].type, T::Dump);
    EXPECT_EQ(a[10].file, "out/state.json");
    EXPECT_EQ(a[10].line, 13);
}

TEST(Script, EveryKeyNameOfTheInputIsKnown) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {{"space", Key::Space}, {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},
                 {"down", Key::Down},   {"w", Key::W},       {"a", Key::A},         {"s", Key::S},
                 {"d", Key::D},         {"escape", Key::Escape}, {"enter", Key::Enter}, {"F11", Key::F11}};
    for (const auto& c : cases) {
        Script s = parseScript(std::string("at 1 key ") + c.name, "k.txt");
        ASSERT_EQ(s.actions.size(), 1u) << c.name;
        EXPECT_EQ(s.actions[0].key, c.key) << c.name;
    }
    // Every key, the pad's buttons too, by the name the recorder writes.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        // Walks the enum from 0 up to Count, so a key added before Count is covered without
        // touching this test. It fails if `keyName` gives a name the parser does not take back to
        // the same key.
        const auto k = static_cast<Key>(i);
        Script s = parseScript("at 1 keydown " + std::string(keyName(k)), "k.txt");
        ASSERT_EQ(s.actions.size(), 1u) << keyName(k);
        EXPECT_EQ(s.actions[0].key, k) << keyName(k);
    }
    EXPECT_EQ(parseScript("at 1 key padSouth", "k.txt").actions[0].key, Key::PadSouth);
    // A digit is the name of a key and not its number in the enum: "7" means Num7.
    EXPECT_EQ(parseScript("at 1 key 7", "k.txt").actions[0].key, Key::Num7);
}

TEST(Script, AStickLineSetsThePadsStick) {
    // The stick borrows the action's position for its direction, from -1 to 1 on both axes. The
    // limit -1 is accepted here, while 1.5 is refused in the error table.
    Script s = parseScript("at 1 stick 0.5 -1\nat 2 stick 0 0\n", "pad.txt");
    ASSERT_EQ(s.actions.size(), 2u);
    EXPECT_EQ(s.actions[0].type, T::Stick);
    EXPECT_FLOAT_EQ(s.actions[0].position.x, 0.5f);
    EXPECT_FLOAT_EQ(s.actions[0].position.y, -1);
    EXPECT_EQ(s.actions[1].position.x, 0);
}

TEST(Script, AnEmptyOrCommentOnlyScriptHasNoActions) {
    EXPECT_TRUE(parseScript("", "e.txt").actions.empty());
    EXPECT_TRUE(parseScript("# nothing\n\n   \n", "e.txt").actions.empty());
}

TEST(Script, AByteOrderMarkAndAHashInsideAWordAreNotComments) {
    // The literal is split after the byte order mark because a hex escape runs on through every
    // hex digit, and the "a" of "at" would be read as part of it. The first hash stands inside a
    // word and stays in the file name; the second starts a word and opens the comment.
    Script s = parseScript("\xEF\xBB\xBF" "at 1 dump runs/#3.json # third run\n", "bom.txt");
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].line, 1);
    EXPECT_EQ(s.actions[0].file, "runs/#3.json");
}

TEST(Script, EqualTimesKeepTheirOrder) {
    // A press, its movement and its release may share one time, so the order of the lines is what
    // keeps the drag between the down and the up.
    Script s = parseScript("at 1 down 1 1\nat 1 drag 2 2\nat 1 up 3 3\n", "o.txt");
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].type, T::Down);
    EXPECT_EQ(s.actions[1].type, T::Drag);
    EXPECT_EQ(s.actions[2].type, T::Up);
}

TEST(Script, ARecordedSessionHoldsItsSeedFramesPointersAndKeys) {
    const char* text =
        "# recorded\n"
        "seed 18446744073709551615\n"
        "at 0.0166667 frame 1.6667e-02\n"
        "at 0.0166667 down 300 200 2\n"
        "at 0.0166667 keydown w\n"
        "at 0.1166667 frame 0.1\n"
        "at 0.1166667 drag -40 1100\n"      // over the window's bars, off the canvas
        "at 0.1166667 keyup w\n"
        "at 0.1166667 up 310.5 200 2\n";
    // Inserts the settings straight after the seed line, ahead of the first 'at' line, where they
    // have to stand. The position is the length of the repeated literal, so that literal must stay
    // equal to the head of `text`.
    Script s = parseScript(std::string(text).insert(std::strlen("# recorded\nseed 18446744073709551615\n"),
                                                    "with content 0123abcd\nwith hero Warrior\n"),
                           "rec.txt");
    ASSERT_EQ(s.seed, 18446744073709551615ull);
    EXPECT_EQ(s.settings, (SessionSettings{{"content", "0123abcd"}, {"hero", "Warrior"}})) << "in order";
    // The lengths add up to 0.116667 while the second line's time says 0.1166667. The small gap
    // left by rounding must not make the parser refuse the frame.
    ASSERT_EQ(s.frames, (std::vector<float>{1.6667e-02f, 0.1f}));
    ASSERT_EQ(s.actions.size(), 5u) << "frames are not actions";
    EXPECT_EQ(s.actions[0].type, T::Down);
    EXPECT_EQ(s.actions[0].pointer, 2);
    EXPECT_EQ(s.actions[1].type, T::KeyDown);
    EXPECT_EQ(s.actions[1].key, Key::W);
    // X -40 and Y 1100 lie outside the 1920x1080 canvas and are taken because the script has a
    // seed. The same kind of drag throws in the last check, where there is none.
    EXPECT_EQ(s.actions[2].position.x, -40);
    EXPECT_EQ(s.actions[3].type, T::KeyUp);
    EXPECT_EQ(s.actions[4].position.x, 310.5f);
    EXPECT_EQ(s.actions[4].pointer, 2);

    EXPECT_FALSE(parseScript("at 1 tap 1 1", "plain.txt").seed);
    EXPECT_TRUE(parseScript("at 1 tap 1 1", "plain.txt").frames.empty());
    EXPECT_THROW(parseScript("at 1 drag -40 5", "plain.txt"), ScriptError) << "off the canvas only when recorded";
}

TEST(Script, ABadLineNamesTheFileTheLineAndWhatIsWrong) {
    struct Case {
        // A std::string and not a C string, since the last row holds a NUL byte. That row gives
        // its length, 26, because the text would otherwise stop after 21 characters and lose the
        // byte under test.
        std::string text;
        int line;
        // A part of the message, not the whole, so a row pins just the words that matter to it.
        // For 'at 0.5 frame 0.25' that includes the numbers: one frame of 0.25 reaches 0.25, not
        // 0.5. With a seed the bounds on X are wider but not gone, so 3841 is still refused.
        const char* fragment;
    } cases[] = {
        {"tap 1 2", 1, "expected 'at SECONDS ACTION'"},
        {"at", 1, "missing the time"},
        {"at soon tap 1 2", 1, "bad time 'soon'"},
        {"at 1s tap 1 2", 1, "bad time '1s'"},
        {"at nan tap 1 2", 1, "bad time 'nan'"},
        {"at inf tap 1 2", 1, "bad time 'inf'"},
        {"at -1 tap 1 2", 1, "is negative"},
        {"# ok\nat 1", 2, "missing the action"},
        {"at 1 jump 1 2", 1, "unknown action 'jump'"},
        {"at 1 TAP 1 2", 1, "unknown action 'TAP'"},
        {"at 1 tap 1", 1, "tap takes X Y [POINTER], found 1 word"},
        {"at 1 down 1 2 3 4", 1, "down takes X Y [POINTER], found 4 words"},
        {"at 1 down 1 2 x", 1, "bad pointer 'x'"},
        {"at 1 down 1 2 1001", 1, "bad pointer '1001'"},
        {"at 1 down 1 2 -1", 1, "bad pointer '-1'"},
        {"at 1 drag x 2", 1, "bad X 'x'"},
        {"at 1 up 1 2px", 1, "bad Y '2px'"},
        {"at 1 tap 1921 5", 1, "X 1921 is outside the 1920x1080 window"},
        {"at 1 tap 5 -1", 1, "Y -1 is outside"},
        {"at 1 tap 5 1080.5", 1, "Y 1080.5 is outside"},
        {"at 1 key", 1, "key takes a key name, found 0 words"},
        {"at 1 key space enter", 1, "key takes a key name, found 2 words"},
        {"at 1 key shift", 1, "unknown key 'shift' (space, left, right"},
        {"at 1 keydown shift", 1, "unknown key 'shift'"},
        {"at 1 keyup", 1, "keyup takes a key name, found 0 words"},
        {"at 1 stick 1", 1, "stick takes X Y (each -1 to 1), found 1 word"},
        {"at 1 stick 1.5 0", 1, "bad stick direction '1.5' '0'"},
        {"at 1 stick 0 up", 1, "bad stick direction '0' 'up'"},
        {"at 1 frame", 1, "frame takes its length in seconds, found 0 words"},
        {"at 1 frame 0", 1, "bad frame length '0'"},
        {"at 1 frame 1.5", 1, "bad frame length '1.5'"},
        {"at 0.5 frame 0.25", 1, "frame at 0.5 does not follow the frames before it (they reach 0.25)"},
        {"at 0.25 frame 0.25\nat 0.25 frame 0.25", 2, "does not follow"},
        {"seed", 1, "seed takes one whole number"},
        {"seed -1", 1, "seed takes one whole number"},
        {"seed 1 2", 1, "seed takes one whole number"},
        {"seed 1\nseed 1", 2, "a second seed line"},
        {"at 1 tap 1 1\nseed 3", 2, "the seed line comes before every 'at' line"},
        {"seed 1\nat 1 tap 3841 5", 2, "X 3841 is outside"},
        {"with hero", 1, "with takes a key and a value, one word each"},
        {"with hero Warrior Thief", 1, "with takes a key and a value"},
        {"with hero Warrior\nwith hero Thief", 2, "a second 'with hero' line"},
        {"at 1 tap 1 1\nwith hero Warrior", 2, "a 'with' line comes before every 'at' line"},
        {"at 1 call", 1, "call takes Component.operation [ARG]"},
        {"at 1 call InGameManager", 1, "bad call target 'InGameManager'"},
        {"at 1 call InGameManager.", 1, "bad call target"},
        {"at 1 call .go", 1, "bad call target"},
        {"at 1 call A.b.c", 1, "bad call target"},
        {"at 1 call 9A.go", 1, "bad call target"},
        {"at 1 call A.go 1.5", 1, "bad argument '1.5' (an integer or Component.field)"},
        {"at 1 call A.go 99999999999", 1, "bad argument '99999999999'"},
        {"at 1 call A.go x", 1, "bad argument 'x'"},
        {"at 1 call A.go 1 2", 1, "call takes Component.operation [ARG], found 3 words"},
        {"at 1 call A.go;rm", 1, "bad call target"},
        {"at 1 dump", 1, "dump takes a file name, found 0 words"},
        {"at 1 dump a.json b.json", 1, "dump takes a file name, found 2 words"},
        {"at 2 tap 1 1\n\nat 1 tap 1 1", 3, "time 1 is before 2 on line 1 (lines must be in time order)"},
        {std::string("at 1 tap 1 1\nat 1 tap\0 1 1", 26), 2, "NUL byte"},
    };
    for (const auto& c : cases) {
        try {
            parseScript(c.text, "bad.txt");
            // Does not end the test, so one text wrongly accepted still lets the remaining rows
            // run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.file(), "bad.txt") << c.text;
            EXPECT_EQ(e.line(), c.line) << c.text;
            std::string what = e.what();
            // Searching backwards from position 0 can match at the start alone, so this asks
            // whether the message begins with file, line and a colon, the form editors and
            // terminals can jump to.
            EXPECT_EQ(what.rfind("bad.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << "one line: " << what;
        }
    }
}

TEST(Script, LoadReadsAFileAndNamesAMissingOne) {
    auto dir = std::filesystem::temp_directory_path() / ("hordeline_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "play.txt").string();
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before `loadScript` opens the file.
        std::ofstream(path) << "at 1 tap 10 10\nat 2 bogus\n";
    }
    try {
        loadScript(path);
        ADD_FAILURE() << "accepted a bad line";
    } catch (const ScriptError& e) {
        // The whole message is compared, list of actions included, so a change to that list in the
        // parser has to be repeated here.
        EXPECT_EQ(std::string(e.what()), path + ":2: unknown action 'bogus' (tap, down, drag, up, key, keydown, keyup, call, dump, frame)");
    }
    {
        std::ofstream(path) << "at 1 tap 10 10\n";
    }
    EXPECT_EQ(loadScript(path).actions.size(), 1u);

    auto missing = (dir / "missing.txt").string();
    try {
        loadScript(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_EQ(std::string(e.what()), missing + ": cannot open the script");
    }
    EXPECT_THROW(loadScript(dir.string()), ScriptError);
    // Growing the file fills it with zero bytes up to one past the limit. The message must speak
    // of the size and not of a NUL byte, so the size has to be checked before the text is parsed.
    std::filesystem::resize_file(path, kMaxScriptBytes + 1);
    try {
        loadScript(path);
        ADD_FAILURE() << "read a script over the limit";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot read the script: larger than " +
                                             std::to_string(kMaxScriptBytes) + " bytes");
    }
    std::filesystem::remove_all(dir);
}
