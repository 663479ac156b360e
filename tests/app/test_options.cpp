/*
 * Checks in-process, without starting the game, how a command line becomes options or a single
 * error line. A CommandLine knows the engine's options from the start, and a game registers its
 * own on it before parsing. Engine values come back in the result, while a game's values go
 * through callbacks into the game's own object. The same registrations feed the usage text, whose
 * order and layout are checked at the end.
 */
#include <gtest/gtest.h>

#include "engine/app/Options.h"

using engine::CommandLine;
using engine::Options;

namespace {
// Each call builds a new CommandLine, so options registered by one test are unknown here.
Options::Result parse(std::vector<std::string_view> args) { return CommandLine().parse(args); }

/// A game's own options, as a game registers them.
struct Added {
    std::string level;
    bool fast = false;
    // The callbacks capture `this`, so the object must stay alive and in place until parsing is
    // done.
    void addTo(CommandLine& cl) {
        // The callback answers with an empty string to accept the value, or with the reason for
        // refusing it.
        cl.addValue("--level", "N", "the level to start", [this](std::string_view v) {
            if (v != "1" && v != "2") return std::string("wants 1 or 2");
            level = std::string(v);
            return std::string();
        });
        cl.addSwitch("--fast", "skip the intro", [this] { fast = true; });
    }
};
}  // namespace

TEST(Options, EveryOptionIsParsed) {
    auto r = parse({"--headless", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/d", "--script", "s.txt",
                    "--dump", "out.json", "--screenshot", "shot.png", "--screenshot-at", "1"});
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.windowed);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.dump, "out.json");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.screenshotAt, 1.0);

    auto d = parse({});
    ASSERT_TRUE(d.ok());
    EXPECT_FALSE(d.options.headless);
    // `seconds` has no value at all when not given, which differs from a given 0.
    EXPECT_FALSE(d.options.seconds);
    // The default seed is 1, so the number alone cannot tell a default from a typed --seed 1;
    // seedGiven does.
    EXPECT_EQ(d.options.seed, 1u);
    EXPECT_FALSE(d.options.seedGiven);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_TRUE(parse({"--windowed"}).options.windowed);
    EXPECT_EQ(parse({"--record", "session.txt"}).options.record, "session.txt");
}

TEST(Options, BadCommandLinesGiveOneErrorLine) {
    // Besides unknown names and missing values, the table covers numbers with a tail ("2s"),
    // values out of range, empty paths, a value given to a switch, --screenshot-at without
    // --screenshot, and options that exclude each other or share one file.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--fast"},
        {"headless"},
        {"--seconds"},
        {"--seconds", "abc"},
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--seconds", "2s"},
        {"--seed", "-3"},
        {"--seed", "1.5"},
        {"--seed", ""},
        {"--data-dir", ""},
        {"--headless=yes"},
        {"--headless", "--windowed"},
        {"--screenshot-at", "3"},
        {"--record", ""},
        {"--record"},
        {"--record", "r.txt", "--headless"},
        {"--record", "r.txt", "--script", "s.txt"},
        {"--record", "same.txt", "--dump", "same.txt"},
    };
    for (const auto& args : bad) {
        auto r = parse(args);
        EXPECT_FALSE(r.ok()) << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    EXPECT_NE(parse({"--fast"}).error.find("unknown option '--fast'"), std::string::npos);
    EXPECT_NE(parse({"--seconds", "abc"}).error.find("'abc'"), std::string::npos);
    // The other option stands first here, while the table above has --record first, so the
    // conflict is found in either order.
    EXPECT_EQ(parse({"--headless", "--record", "r.txt"}).error, "--record records a player in a window; leave out --headless");
    EXPECT_EQ(parse({"--script", "s.txt", "--record", "r.txt"}).error, "--record and --script exclude each other");
}

TEST(Options, TheGamesOwnOptionsParseByTheSameRules) {
    CommandLine cl;
    Added game;
    game.addTo(cl);
    // Mixes "--level=2", with the value attached, and engine options between the game's own. The
    // cases below use the form with two arguments.
    auto r = cl.parse({"--level=2", "--headless", "--fast"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(game.level, "2");
    EXPECT_TRUE(game.fast);
    EXPECT_TRUE(r.options.headless);

    struct Bad {
        std::vector<std::string_view> args;
        const char* error;
    };
    for (const Bad& b : std::vector<Bad>{{{"--level", "3"}, "--level wants 1 or 2, not '3'"},
                                         {{"--level"}, "--level needs a value"},
                                         {{"--fast=yes"}, "--fast takes no value"}}) {
        // A new object and a new CommandLine for each case, so nothing set by one case can carry
        // over to the next.
        Added fresh;
        CommandLine again;
        fresh.addTo(again);
        // The parser builds the sentence around the callback's reason: "wants 1 or 2" for the
        // value 3 becomes "--level wants 1 or 2, not '3'".
        EXPECT_EQ(again.parse(b.args).error, b.error);
    }
    EXPECT_NE(parse({"--fast"}).error.find("unknown option"), std::string::npos) << "not the engine's own";
}

TEST(Options, HelpListsTheEnginesOptionsThenTheGamesThenHelp) {
    CommandLine cl;
    Added game;
    game.addTo(cl);
    const std::string help = cl.usage();
    const auto seed = help.find("  --seed N              seed of the game's random source");
    const auto level = help.find("  --level N             the level to start\n");
    const auto fast = help.find("  --fast                skip the intro\n");
    const auto self = help.find("  --help                this text\n");
    // These must be fatal: npos is the largest size_t, so a missing --help line would still pass
    // the "less than" check below.
    ASSERT_NE(seed, std::string::npos) << help;
    ASSERT_NE(level, std::string::npos) << help;
    ASSERT_NE(fast, std::string::npos) << help;
    ASSERT_NE(self, std::string::npos) << help;
    EXPECT_LT(seed, level);
    EXPECT_LT(level, fast);
    EXPECT_LT(fast, self);
    // The line's start plus its length equals the length of the whole text, so nothing follows it.
    EXPECT_EQ(self + std::string("  --help                this text\n").size(), help.size()) << "--help comes last";
    EXPECT_EQ(CommandLine().usage().find("--level"), std::string::npos);
}
