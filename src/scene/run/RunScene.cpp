/*
 * Reads the run's layout from JSON and assembles the field in a world, handing back the run
 * manager wired to it. loadLayout fills a Layout from the run file and, through loadUiLayout, the
 * screen file; build turns that Layout into objects. The order follows need: art and sounds, the
 * hero and pools, the run manager that cards and panels bind to, the wiring, the parts that take
 * the manager, and activation near the end. The pieces hold raw pointers and captured references
 * to each other, so those objects must live as long as the manager uses them.
 */
#include "scene/run/RunScene.h"

#include <algorithm>
#include <cmath>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "engine/anim/Animator.h"
#include "engine/automation/Dump.h"
#include "engine/io/JsonReader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "hero/Handler.h"
#include "hero/JoyStick.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"
#include "scene/Content.h"
#include "scene/Sounds.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunBuild.h"
#include "scene/run/RunDump.h"
#include "scene/run/RunHud.h"
#include "scene/run/SkillFx.h"
#include "scene/run/SkillScene.h"

using engine::GameObject;

namespace RunScene {
namespace {

constexpr const char* kLayoutFile = "scene/run.json";
constexpr const char* kUiFile = "scene/ui.json";
constexpr const char* kEffectsFile = "scene/effects.json";

// What the run's screen asks the layout file for.
const kit::Needs& runNeeds() {
    // Built on the first call and shared afterwards. The groups follow what the screen builders
    // pass to the kit: colours first, then text styles, then pictures, with places and wordings as
    // the last two.
    static const kit::Needs n{
        "run",
        {"barBack", "expFill", "uniqueFill", "heroHpBack", "heroHpFill", "undeadHpFill", "stick", "knob", "redWindow",
         "cardPanel", "card", "cardLevel", "cardFrame", "missionPanel", "tutorialShade", "tutorialBox", "gameOverShade",
         "pauseShade", "pauseButton", "bossWarning", "bossFill", "hudPlate"},
        {"score", "title", "cardTitle", "cardExplain", "cardLevel", "mission", "tutorial", "paused", "resume",
         "bossBanner", "bossName"},
        {"stick", "knob", "panel", "card", "button", "barBack", "barFill", "pause"},
        {"panel", "card", "button", "barBack"},
        {"expBar", "barFill", "score", "uniqueBar", "heroHpBar", "stick", "knob", "fullScreen", "title", "cards",
         "card0", "card1", "card2", "cardTitle", "cardExplain", "cardLevel", "cardFrame", "cardPicture", "missions",
         "timeMission", "killMission", "tutorialBox", "tutorialText", "pausedText", "resume", "pauseButton", "bossBanner", "bossName", "bossBar", "plateText"},
        {"survive", "slay", "tutorial", "paused", "resume", "evolvesWith", "evolves"}};
    return n;
}

void readPools(engine::JsonReader& r, Layout& l) {
    // One range serves every pool: a count of 0 is out of range, so a pool that is hardly used
    // still needs at least 1.
    const int lo = 1, hi = 100000;
    r.req("smallMonsters", l.smallMonsters, lo, hi);
    r.req("middleMonsters", l.middleMonsters, lo, hi);
    r.req("bigMonsters", l.bigMonsters, lo, hi);
    r.req("bullets", l.bullets, lo, hi);
    r.req("items", l.items, lo, hi);
    r.req("hitParticles", l.hitParticles, lo, hi);
    r.req("drawParticles", l.drawParticles, lo, hi);
    r.req("dieParticles", l.dieParticles, lo, hi);
    r.req("hDrawParticles", l.hDrawParticles, lo, hi);
    r.req("slashes", l.slashes, lo, hi);
    r.req("spears", l.spears, lo, hi);
    r.req("undead", l.undead, lo, hi);
    r.req("sounds", l.sounds, lo, hi);
    r.req("blades", l.blades, lo, hi);
    r.finish();
}

/// The hero's own components, now that its parts and the stick exist.
PlayerController& equipHero(GameObject& hero, const build_::Hud& hud) {
    auto& pc = hero.addComponent<PlayerController>();
    auto& js = hero.addComponent<JoyStick>();
    // The Handler is put on the stick by the screen builder, so the screen must be built before
    // the hero is equipped.
    js.moveMent = hud.stick->getComponent<Handler>();
    pc.handler = &hud.stick->transform();
    pc.redWindow = hud.redWindow;
    pc.uqdBar = hud.uqdBar;
    pc.ani = hero.getComponent<engine::Animator>();
    return pc;
}

/// The run manager's references.
void wire(InGameManager& ig, const build_::Pools& p, const build_::Hud& hud, const build_::Panels& panels,
          GameObject& cards, GameObject& hero, GameObject& map, const Sounds& sounds, const RunArt& art) {
    ig.bulPool = p.bullets;
    ig.itemPool = p.items;
    ig.hitParticlePool = p.hitFx;
    ig.drawParticlePool = p.drawFx;
    ig.dieParticlePool = p.dieFx;
    ig.slashPool = p.slashes;
    ig.smallMonsterPool = p.small;
    ig.MiddleMonsterPool = p.middle;
    ig.bigMonsterPool = p.big;
    ig.spearPool = p.spears;
    ig.undeadPool = p.undead;
    ig.hDrawParticlePool = p.hDrawFx;
    ig.hitAudioPool = p.sounds;
    ig.playerOb = &hero;
    ig.mapOb = &map;
    ig.expBar = hud.expBar;
    ig.cardPool = &cards;
    ig.scoreText = hud.scoreText;
    ig.missionPanel = panels.missions;
    ig.coinAud = sounds.clip("coin");
    ig.HitAud = sounds.clip("hit");
    ig.skillAud = sounds.clip("skill");
    ig.hurtAud = sounds.clip("hurt");
    ig.tutorialPanel = panels.tutorial;
    ig.gameOverPanel = panels.gameOver;
    ig.title = hud.title;
    if (hud.hud) hud.hud->ig = &ig;
    // Both finders capture the art by reference, not by copy: the RunArt component must outlive
    // every lookup the manager makes.
    ig.findSprite = [&art](const std::string& name) { return art.sprite(name); };
    ig.findController = [&art](const std::string& name) { return art.controller(name); };
}

}  // namespace

Layout loadLayout(const std::string& assetsDir) {
    const std::string file = assetsDir + "/" + kLayoutFile;
    const nlohmann::json j = engine::parseJsonFile(file);
    engine::JsonReader r(j, file);
    Layout l;
    l.assetsDir = assetsDir;
    // Optional, unlike the pools: without it the Layout's own 900 seconds stand. The value also
    // bounds the monster pools in monsterPoolSize.
    r.opt("runSeconds", l.runSeconds, 1.0f, 86400.0f);
    engine::JsonReader pools = r.field("pools").object();
    readPools(pools, l);
    const engine::JsonValue points = r.field("spawnPoints");
    for (std::size_t i = 0; i < points.listSize(); ++i) l.spawnPoints.push_back(kit::readPair(points.item(i)));
    // An empty list is refused here, at load, instead of leaving the run with nowhere to place a
    // spawn.
    if (l.spawnPoints.empty()) points.fail("expected a list of [x, y] points");
    r.finish();
    l.ui = loadUiLayout(assetsDir + "/" + kUiFile);
    return l;
}

UiLayout loadUiLayout(const std::string& file) {
    UiLayout ui = kit::loadUiLayout(file);
    // The check happens at load, so a name missing from the file shows up before any object is
    // built.
    kit::require(ui, runNeeds());
    return ui;
}

int monsterPoolSize(const std::vector<MonsterData>& kinds, UnitData::Size size, const Layout& layout) {
    // Summed as a double and clamped before the cast, so a long run with many fast kinds cannot
    // overflow an int.
    double need = 0;
    for (const MonsterData& k : kinds) {
        if (k.size != size || !MonsterKinds::instance().find(k.attackType)) continue;
        // A negative start time counts as 0, and a kind that starts at or after the run's end adds
        // nothing.
        const double active = static_cast<double>(layout.runSeconds) - std::max(0.0f, k.spawnTime);
        if (active <= 0) continue;
        // A spawn needs the clock to pass the interval, and at most one comes per step.
        const double interval = std::max(static_cast<double>(k.cool), 0.02);
        // Rounded up so a part interval still gets its object: with 900 seconds, a start at 60 and
        // an interval of 9, 840 / 9 = 93.3 gives 94.
        need += std::ceil(active / interval);
    }
    const int room = size == UnitData::Size::Small    ? layout.smallMonsters
                     : size == UnitData::Size::Middle ? layout.middleMonsters
                                                      : layout.bigMonsters;
    // The smaller of room and need wins, then at least 1: a need of 94 with room for 80 gives 80,
    // and a size with no matching kind gives 1.
    return static_cast<int>(std::max(1.0, std::min(static_cast<double>(room), need)));
}

InGameManager& build(engine::World& w, DB& db, const Layout& layout) {
    // Monsters only care whom they touch among the hero and its allies: a crowd pressing on
    // itself is pushed apart but never told.
    if (auto* physics = w.system<engine::PhysicsWorld>()) physics->ignoreContacts("mon", "mon");
    // The effects and sounds always read from this resolved folder, while the art below is handed
    // an empty path when the layout names none.
    const std::string assets = layout.assetsDir.empty() ? Content::defaultAssetsDir() : layout.assetsDir;
    build_::Roots roots{w, {}};
    auto& art = roots.add("RunArt").addComponent<RunArt>();
    art.build(db, layout.assetsDir.empty() ? std::string() : layout.assetsDir + "/art");
    // A layout made in code, not read, takes the built-in screen.
    const UiLayout builtInUi = layout.ui.file.empty() ? loadUiLayout(Content::defaultAssetsDir() + "/" + kUiFile)
                                                      : UiLayout{};
    // Both choices are named objects that last until build returns, so the kit is given one of
    // them without a temporary being made.
    kit::SceneKit k(w, layout.ui.file.empty() ? builtInUi : layout.ui, "run", art, db);
    const build_::Effects effects = build_::loadEffects(assets + "/" + kEffectsFile, art);
    auto& sounds = roots.add("SoundBank").addComponent<Sounds>();
    sounds.load(assets);   // the menu manager plays the tunes (MenuScene)

    GameObject& map = build_::map(roots, art);
    GameObject& hero = build_::hero(roots, k, art, db, layout, effects);
    const build_::Pools pools = build_::pools(roots, k, art, db, layout, effects, hero);
    GameObject& canvas = roots.add("RunCanvas");
    canvas.addComponent<engine::Canvas>().sortingOrder = 10;
    // Created before the cards and panels because their buttons bind to it by reference; its own
    // pointers are filled later, in wire.
    auto& ig = roots.add("InGameManager").addComponent<InGameManager>();
    // Must precede the boss gauges and the panels: both take the RunHud made here, and the panels
    // add the pause corner to its hidden list and set its results panel.
    const build_::Hud hud = build_::screen(k, canvas);
    const build_::BossHud bossHud = build_::bossHud(k, canvas, *hud.hud);
    GameObject& cards = build_::cards(k, canvas, ig);
    ig.evolutionWords = {k.wording("evolvesWith"), k.wording("evolves")};
    const build_::Panels panels = build_::panels(k, canvas, ig, *hud.hud);

    PlayerController& pc = equipHero(hero, hud);
    // The fill's parent is the whole gauge, so the skill scene is given the bar and not just its
    // moving part.
    roots.add("Skills").addComponent<SkillScene>().build(art, hero, *pools.slashes, *hud.uqdBar->gameObject().parent(),
                                                        pc);
    // The build hook is optional for a kind. These hooks run before wire, so they get the world,
    // the hero and the art directly and cannot count on the manager's pools or hero being set.
    for (const auto& kind : AutoSkills::instance().entries())
        if (kind.behaviour.build) kind.behaviour.build(w, hero, art);
    for (const auto& kind : MonsterKinds::instance().entries())
        if (kind.behaviour.build) kind.behaviour.build(w, hero, art);
    wire(ig, pools, hud, panels, cards, hero, map, sounds, art);
    // This and the pickup sounds throw ContentError when a registered kind names a sound the bank
    // lacks, so a bad sound name stops the build and not a running game.
    build_::skills(roots, art, sounds, hero, ig);
    build_::pickupSounds(sounds, ig);
    build_::elites(roots, art, sounds, ig);
    build_::bosses(roots, art, sounds, db, ig, bossHud);
    build_::skillFx(roots, hud, hero, ig, art);   // after the run manager: its late hook follows the camera's
    build_::runSounds(roots, sounds, ig);
    build_::damageNumbers(roots, art, ig);
    // Activation waits until the references above are set; anything new that needs wiring belongs
    // before this line.
    roots.activate();
    w.reserveAhead();   // the whole field may be in play at once without allocating

    // A world without a dump simply skips this. The sections capture the manager itself, not a
    // local, so they stay valid after build returns for as long as the manager exists.
    if (auto* dump = w.system<engine::Dump>()) {
        dump->addSection("run", [&ig] { return RunDump::build(ig); });
        dump->addSection("boss", [&ig] { return RunDump::bosses(ig); });
    }
    return ig;
}

}  // namespace RunScene
