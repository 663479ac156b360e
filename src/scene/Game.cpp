#include "scene/Game.h"

#include <cstdio>
#include <memory>
#include <string>

#include "data/EnumNames.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/Options.h"
#include "engine/app/Screen.h"
#include "engine/app/Windowed.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/automation/Dump.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/automation/UiDump.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "scene/Content.h"
#include "scene/GameScene.h"
#include "scene/RunScene.h"

namespace Game {
namespace {

/// Ends the frames once a script has stopped on a bad line, so the game exits with status 2.
class ScriptGuard : public engine::System {
public:
    ScriptGuard(engine::ScriptRunner& runner, engine::FrameDriver& driver) : runner_(runner), driver_(driver) {}
    void afterFrame() override {
        if (runner_.failed()) driver_.requestStop();
    }

private:
    engine::ScriptRunner& runner_;
    engine::FrameDriver& driver_;
};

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
    // The run's services: input first, so presses reach the physics steps and then the UI.
    engine::Input input(world.time());
    engine::PhysicsWorld physics(world);
    engine::UISystem ui(world, input);
    engine::AnimationSystem animation;
    engine::Mixer mixer;
    world.addSystem(input);
    world.addSystem(physics);
    world.addSystem(ui);
    world.addSystem(animation);
    world.addSystem(mixer);
    engine::UiDump uiDump;
    uiDump.describe<engine::Image>([](const engine::Image& im, nlohmann::json& out) {
        out["fillAmount"] = im.fillAmount();
        out["color"] = engine::colorJson(im.color);
    });
    dump.addSection("ui", [&world, &uiDump] { return uiDump.build(world); });

    // The front end first: a start without a display must leave no trace.
    std::unique_ptr<engine::FrameSource> frames;
    if (opt.headless) {
        frames = std::make_unique<engine::HeadlessFrames>();
    } else {
        std::string error;
        frames = engine::openWindowed(world, opt, error);
        if (!frames) return fail(error);
    }

    if (!opt.headless) mixer.openDevice();

    // Until the menu exists, a run starts at once with the stored hero, or the one asked for.
    try {
        const std::string assets = opt.assets.empty() ? Content::defaultAssetsDir() : opt.assets;
        DB& db = GameScene::build(world, assets);
        InGameManager& ig = RunScene::build(world, db, RunScene::loadLayout(assets));
        if (!RunScene::startRun(ig, db, opt.hero)) return fail("no hero '" + opt.hero + "' in the hero table");
    } catch (const ContentError& e) {
        return fail(e.what());
    }

    std::unique_ptr<engine::ScriptRunner> runner;
    if (!opt.script.empty()) {
        try {
            runner = std::make_unique<engine::ScriptRunner>(world, input, engine::loadScript(opt.script),
                                                            [&dump](const std::string& file) {
                                                                if (!dump.write(file))
                                                                    throw std::runtime_error("cannot write the dump " + file);
                                                            });
        } catch (const engine::ScriptError& e) {
            return fail(e.what());
        }
        world.addSystem(*runner);
    }

    engine::FrameDriver driver(world, *frames);
    std::unique_ptr<ScriptGuard> guard;
    if (runner) {
        guard = std::make_unique<ScriptGuard>(*runner, driver);
        world.addSystem(*guard);
    }
    driver.setTimeLimit(opt.seconds);
    engine::FrameDriver::installSignalHandlers();
    driver.run();
    if (runner && runner->failed()) return fail(runner->error());

    if (!opt.dump.empty() && !dump.write(opt.dump)) {
        std::fprintf(stderr, "hordeline: cannot write the dump %s\n", opt.dump.c_str());
        return 1;
    }
    return 0;
}

}  // namespace Game
