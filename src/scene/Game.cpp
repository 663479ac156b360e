#include "scene/Game.h"

#include <cstdio>
#include <memory>
#include <string>

#include "data/EnumNames.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/Options.h"
#include "engine/app/Screen.h"
#include "engine/app/Windowed.h"
#include "engine/automation/Dump.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "scene/Content.h"
#include "scene/GameScene.h"

namespace Game {
namespace {

int fail(const std::string& line) {
    std::fprintf(stderr, "hordeline: %s\n", line.c_str());
    return 2;
}

void addEngineSections(engine::World& world, engine::Dump& dump, engine::Screen& screen) {
    dump.addSection("time", [&world] { return nlohmann::json(world.time().time); });
    dump.addSection("screen", [&screen] {
        const auto& s = screen.requested();
        return nlohmann::json{{"width", s.width}, {"height", s.height}, {"fullScreen", s.fullScreen}};
    });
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
    engine::Screen screen;
    engine::Dump dump;
    world.addSystem(screen);
    world.addSystem(dump);
    addEngineSections(world, dump, screen);

    // The front end first: a start without a display must leave no trace.
    std::unique_ptr<engine::FrameSource> frames;
    if (opt.headless) {
        frames = std::make_unique<engine::HeadlessFrames>();
    } else {
        std::string error;
        frames = engine::openWindowed(world, opt, error);
        if (!frames) return fail(error);
    }

    try {
        GameScene::build(world, opt.assets.empty() ? Content::defaultAssetsDir() : opt.assets);
    } catch (const ContentError& e) {
        return fail(e.what());
    }

    engine::FrameDriver driver(world, *frames);
    driver.setTimeLimit(opt.seconds);
    engine::FrameDriver::installSignalHandlers();
    driver.run();

    if (!opt.dump.empty() && !dump.write(opt.dump)) {
        std::fprintf(stderr, "hordeline: cannot write the dump %s\n", opt.dump.c_str());
        return 1;
    }
    return 0;
}

}  // namespace Game
