#include <gtest/gtest.h>

#include "engine/app/Options.h"

using engine::Options;

namespace {
Options::Result parse(std::vector<std::string_view> args) { return Options::parse(args); }
}  // namespace

TEST(Options, EveryOptionIsParsed) {
    auto r = parse({"--headless", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/d", "--script", "s.txt",
                    "--dump", "out.json", "--screenshot", "shot.png", "--screenshot-at", "1", "--hero", "Wizard",
                    "--autoplay", "--assets=/a"});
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
    EXPECT_EQ(o.hero, "Wizard");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.assets, "/a");

    auto d = parse({});
    ASSERT_TRUE(d.ok());
    EXPECT_FALSE(d.options.headless);
    EXPECT_FALSE(d.options.seconds);
    EXPECT_EQ(d.options.seed, 1u);
    EXPECT_TRUE(parse({"--windowed"}).options.windowed);
}

TEST(Options, BadCommandLinesGiveOneErrorLine) {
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
    };
    for (const auto& args : bad) {
        auto r = parse(args);
        EXPECT_FALSE(r.ok()) << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    EXPECT_NE(parse({"--fast"}).error.find("unknown option '--fast'"), std::string::npos);
    EXPECT_NE(parse({"--seconds", "abc"}).error.find("'abc'"), std::string::npos);
}
