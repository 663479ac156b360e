#include "scene/Game.h"

#include <cstdio>
#include <memory>
#include <string>

#include "data/EnumNames.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/Options.h"
#include "engine/app/Platform.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "scene/Autoplay.h"
#include "scene/Content.h"
#include "scene/GameScene.h"
#include "scene/RunScene.h"

namespace Game {
namespace {

int fail(const std::string& line) {
    std::fprintf(stderr, "hordeline: %s\n", line.c_str());
    return 2;
}

}  // namespace

int run(int argc, const char* const* argv) {
    auto parsed = engine::Options::parse(argc, argv);
    if (!parsed.ok()) return fail(parsed.error);
    const engine::Options& opt = parsed.options;
    if (opt.help) {
        std::fputs("usage: hordeline [options]\n", stdout);
        std::fputs(engine::Options::usage(), stdout);
        return 0;
    }
    if (!opt.hero.empty() && !enumFromName<HeroData::Name>(opt.hero))
        return fail("--hero wants Warrior, Thief, Wizard or Necromancer, not '" + opt.hero + "'");
    if (!opt.script.empty() && !engine::Files::exists(opt.script)) return fail("--script: no file " + opt.script);

    engine::DataFolder::setApplication("Hordeline");
    if (!opt.dataDir.empty()) engine::DataFolder::setOverride(opt.dataDir);

    engine::World world(opt.seed);
    Autoplay* bot = nullptr;
    // The front end first: a start without a display must leave no trace.
    std::unique_ptr<engine::Platform> platform;
    try {
        platform = std::make_unique<engine::Platform>(world, opt);
    } catch (const engine::PlatformError& e) {
        return fail(e.what());
    }
    if (std::string held; !engine::DataFolder::hold(held)) return fail(held);

    try {
        // Until the menu exists, a run starts at once with the stored hero, or the one asked for.
        const std::string assets = opt.assets.empty() ? Content::defaultAssetsDir() : opt.assets;
        DB& db = GameScene::build(world, assets);
        InGameManager& ig = RunScene::build(world, db, RunScene::loadLayout(assets));
        if (!RunScene::startRun(ig, db, opt.hero)) return fail("no hero '" + opt.hero + "' in the hero table");
        if (opt.autoplay) bot = &Autoplay::attach(world, ig);
        platform->startScript();
    } catch (const ContentError& e) {
        return fail(e.what());
    } catch (const engine::PlatformError& e) {
        return fail(e.what());
    }

    engine::FrameDriver driver(world, platform->frames());
    driver.setTimeLimit(opt.seconds);
    // Headless, a bot's run is over at its game over; in a window the results stay up.
    const bool stopAtGameOver = bot && opt.headless;
    driver.setStopWhen([&platform, bot, stopAtGameOver] {
        return !platform->failure().empty() || (stopAtGameOver && bot->runOver());
    });
    engine::FrameDriver::installSignalHandlers();
    try {
        driver.run();
    } catch (const std::runtime_error& e) {   // a screenshot that cannot be written
        return fail(e.what());
    }
    if (auto failure = platform->failure(); !failure.empty()) return fail(failure);

    if (bot) std::printf("%s\n", bot->summary().c_str());
    std::string error;
    if (!platform->finish(error)) return fail(error);
    return 0;
}

}  // namespace Game
