#include "scene/Game.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/EnumNames.h"
#include "data/Settings.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/MainLoop.h"
#include "engine/app/Options.h"
#include "engine/app/Platform.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "online/OnlineServices.h"
#include "scene/Autoplay.h"
#include "scene/Content.h"
#include "scene/GameScene.h"
#include "scene/menu/MenuControls.h"
#include "scene/menu/MenuScene.h"
#include "scene/run/PauseControl.h"
#include "scene/run/RunScene.h"

namespace Game {
namespace {

constexpr const char* kTitle = "Hordeline";   // the window's title and the save folder's name
constexpr double kExitWaitSeconds = 2.0;       // how long requests still out at exit may take

int fail(const std::string& line) {
    std::fprintf(stderr, "hordeline: %s\n", line.c_str());
    return 2;
}

/// "Warrior, Thief, Wizard or Necromancer".
std::string oneOf(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

/// The game's own options, beside the engine's.
struct GameOptions {
    std::string hero;      // --hero NAME: the hero to play
    bool autoplay = false; // --autoplay: the game plays itself
    std::string assets;    // --assets DIR: content folder (default: the built-in one)
    std::string backend;   // --backend URL: the online back end (default: the settings' or one inside the game)
    std::string backendCa; // --backend-ca FILE: CAs trusted beside the system's for an https back end
};

void addGameOptions(engine::CommandLine& cl, GameOptions& g) {
    auto text = [](std::string& field) {
        return [&field](std::string_view v) {
            if (v.empty()) return std::string("needs a value");
            field = std::string(v);
            return std::string();
        };
    };
    cl.addValue("--hero", "NAME", "the hero to play", text(g.hero));
    cl.addSwitch("--autoplay", "the game plays itself", [&g] { g.autoplay = true; });
    cl.addValue("--assets", "DIR", "content folder", text(g.assets));
    cl.addValue("--backend", "URL", "online back end, e.g. http://127.0.0.1:8080 or https://HOST", [&g](std::string_view v) {
        if (!v.starts_with("http://") && !v.starts_with("https://")) return std::string("wants http://HOST:PORT or https://HOST:PORT");
        g.backend = std::string(v);
        return std::string();
    });
    cl.addValue("--backend-ca", "FILE", "PEM CA certificates trusted beside the system's for an https back end",
                text(g.backendCa));
}

/// Everything the frames use. On the heap: in a browser they run after run() has returned.
struct Session {
    Session(const engine::Options& o, GameOptions g) : opt(o), game(std::move(g)), world(o.seed) {}
    engine::Options opt;
    GameOptions game;
    std::unique_ptr<online::OnlineServices> online;   // outlives the World, which holds it as a system
    engine::World world;
    Autoplay* bot = nullptr;
    std::unique_ptr<engine::Platform> platform;
    std::unique_ptr<engine::FrameDriver> driver;
    std::string frameError;   // a screenshot that could not be written
};

/// After the last frame: the failure that ended it, the bot's summary, the final dump.
int finish(Session& s) {
    if (!s.frameError.empty()) return fail(s.frameError);
    if (auto failure = s.platform->failure(); !failure.empty()) return fail(failure);
    if (s.bot) std::printf("%s\n", s.bot->summary().c_str());
    std::string error;
    if (!s.platform->finish(error)) return fail(error);
    return 0;
}

/// A hidden page pauses a running run, as the pause button does.
void pauseWhenHidden(engine::World& world, bool hidden) {
    auto* pause = world.findComponent<PauseControl>();
    if (hidden && pause && pause->panel && !pause->panel->activeSelf()) pause->toggle();
}

/// A page's back button: in a run it does what Escape does (the pause panel, or back to the run
/// from it) and is always used; in the menu it closes the open panel, and in the bare menu it is
/// left to the browser.
bool goBack(engine::World& world) {
    auto* menu = world.findComponent<MenuControls>();
    if (!menu) return false;
    if (!menu->playing()) return menu->back();
    if (auto* pause = world.findComponent<PauseControl>()) pause->toggle();
    return true;
}

bool playing(engine::World& world) {
    const auto* menu = world.findComponent<MenuControls>();
    return menu && menu->playing();
}

/// The platform, the data folder's lock, the online services, the scenes and the bot: "" once all
/// are up, else the line that says why not.
std::string startSession(Session& s, std::optional<engine::Script> script, bool repeatable) {
    // The front end first: a start without a display must leave no trace.
    try {
        s.platform = std::make_unique<engine::Platform>(s.world, s.opt, kTitle);
    } catch (const engine::PlatformError& e) {
        return e.what();
    }
    if (std::string held; !engine::DataFolder::hold(held)) return held;
    // The debug log lives in the data folder; stderr gets errors only, unless --verbose.
    engine::Log::toFile(engine::DataFolder::path() + "/" + engine::kLogFileName);

    const std::string& assets = s.game.assets;
    try {
        // Headless, recorded and replayed runs stay offline unless --backend names a server, so they repeat exactly.
        online::OnlineSettings onlineSettings = Content::loadOnline(assets);
        if (!s.game.backend.empty()) onlineSettings.backendUrl = s.game.backend;
        if (!s.game.backendCa.empty()) onlineSettings.backendCaFile = s.game.backendCa;
        try {
            s.online = online::OnlineServices::fromSettings(s.world.time(), onlineSettings, s.opt.headless || repeatable);
        } catch (const std::runtime_error& e) {
            return std::string("online: ") + e.what();
        }

        auto [db, ig, og] = build(s.world, *s.online, assets);
        // The game starts in the menu; --hero goes past it into a run with that hero at once.
        if (!s.game.hero.empty() && !MenuScene::startRun(og, s.game.hero))
            return "no hero '" + s.game.hero + "' in the hero table";
        if (s.game.autoplay) {
            s.bot = &Autoplay::attach(s.world, ig);
            s.bot->playOn = !s.opt.headless;   // in a window the bot goes back to the menu and plays again
        }
        s.platform->startScript(std::move(script));
    } catch (const ContentError& e) {
        return e.what();
    } catch (const engine::PlatformError& e) {
        return e.what();
    }
    return {};
}

/// The frames: driven until the time limit, a failure or (headless, with the bot) the first run's
/// saved results; then finish.
engine::MainLoop::Loop loopOf(const std::shared_ptr<Session>& session) {
    Session& s = *session;
    s.driver = std::make_unique<engine::FrameDriver>(s.world, s.platform->frames());
    s.driver->setTimeLimit(s.opt.seconds);
    const bool stopAtGameOver = s.bot && s.opt.headless;
    s.driver->setStopWhen([&s, stopAtGameOver] {
        return !s.platform->failure().empty() || (stopAtGameOver && s.bot->runOver());
    });
    engine::FrameDriver::installSignalHandlers();

    engine::MainLoop::Loop loop;
    loop.frame = [session] {
        try {
            return session->driver->step();
        } catch (const std::runtime_error& e) {
            session->frameError = e.what();
            return false;
        }
    };
    loop.end = [session] {
        const int status = finish(*session);
        // A score posted as the game ends (or the login it waits for) gets a short while to arrive.
        if (session->online && !engine::MainLoop::browserPaced()) session->online->settle(kExitWaitSeconds);
        return status;
    };
    loop.dump = [session] { return session->platform->dump().build().dump(); };
    loop.hidden = [session](bool hidden) { pauseWhenHidden(session->world, hidden); };
    loop.back = [session] { return goBack(session->world); };
    loop.playing = [session] { return playing(session->world); };
    loop.leavesFullScreen = [] { return currentSettings().leaveFullScreenInMenu; };
    return loop;
}

}  // namespace

Scenes build(engine::World& world, online::OnlineServices& services, const std::string& assets) {
    world.addSystem(services);
    DB& db = GameScene::build(world, assets);
    InGameManager& ig = RunScene::build(world, db, RunScene::loadLayout(assets));
    OutGameManager& og = MenuScene::build(world, db, ig, services, assets);
    return {db, ig, og};
}

int run(int argc, const char* const* argv) {
    engine::DataFolder::setApplication(kTitle);
    engine::CommandLine cl;
    GameOptions game;
    addGameOptions(cl, game);
    auto parsed = cl.parse(argc, argv);
    if (!parsed.ok()) return fail(parsed.error);
    engine::Options& opt = parsed.options;
    engine::Log::setVerbose(opt.verbose);
    if (opt.help) {
        std::fputs("usage: hordeline [options]\n", stdout);
        std::fputs(cl.usage().c_str(), stdout);
        return 0;
    }
    if (!game.hero.empty()) {
        std::vector<std::string> heroes;
        try {
            heroes = Content::heroNames(game.assets.empty() ? Content::defaultAssetsDir() : game.assets);
        } catch (const ContentError& e) {
            return fail(e.what());
        }
        if (std::find(heroes.begin(), heroes.end(), game.hero) == heroes.end())
            return fail("--hero wants " + oneOf(heroes) + ", not '" + game.hero + "'");
    }
    if (!opt.script.empty() && !engine::Files::exists(opt.script)) return fail("--script: no file " + opt.script);
    if (game.assets.empty()) game.assets = Content::defaultAssetsDir();
    // What a recording keeps besides the seed, and a recorded session must be replayed with.
    if (!opt.record.empty() || !opt.script.empty())
        opt.session = {{"content", Content::contentHash(game.assets)},
                       {"autoplay", game.autoplay ? "on" : "off"},
                       {"hero", game.hero.empty() ? "none" : game.hero}};
    std::optional<engine::Script> script;
    try {
        script = engine::readScript(opt);   // a recorded session's seed, before the World is seeded
    } catch (const engine::PlatformError& e) {
        return fail(e.what());
    }
    // A session that is recorded or replayed must repeat exactly: offline, as headless runs are.
    const bool repeatable = !opt.record.empty() || (script && !script->frames.empty());
    if (!opt.dataDir.empty()) engine::DataFolder::setOverride(opt.dataDir);

    auto session = std::make_shared<Session>(opt, game);
    if (std::string error = startSession(*session, std::move(script), repeatable); !error.empty()) return fail(error);
    return engine::MainLoop::run(loopOf(session), !session->opt.headless);
}

}  // namespace Game
