/*
 * Assembles the menu side of the game in an existing world and can start a run without the menu's
 * cards. build makes the screen cover first, then the menu manager, then the panels, storing each
 * panel on the manager because later builders and the controls reach them through it. The main
 * objects stay switched off until the wiring is done and are then switched on in a fixed order.
 * The dump functions read the same manager, results controller and focus to describe the current
 * state as JSON.
 */
#include "scene/menu/MenuScene.h"

#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "engine/audio/AudioSource.h"
#include "engine/automation/Dump.h"
#include "engine/automation/UiDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "online/Login.h"
#include "run/InGameManager.h"
#include "menus/SettingsControls.h"
#include "scene/menu/MenuControls.h"
#include "scene/menu/PadFocus.h"
#include "scene/run/RunArt.h"
#include "scene/Sounds.h"
#include "scene/kit/UiLayout.h"
#include "scene/menu/MenuBuild.h"
#include "scene/menu/MenuControls.h"
#include "scene/run/RunArt.h"

using engine::GameObject;
using nlohmann::json;

namespace MenuScene {
namespace {

// ---------------------------------------------------------------------------------------------
// Dumps

json menuDump(const OutGameManager& og) {
    // Stays null when no panel is on. The tests use activeSelf, so a panel is still named while
    // the canvas above it is hidden; menuShown below tells whether it can really be seen.
    json active = nullptr;
    const char* names[] = {"MenuPanel", "CharactorPanel", "modeSelPanel", "inGamePanel", "RankingPanel"};
    // The names pair with og.panels by index, so both must keep the same order, and the shorter of
    // the two ends the loop. If several panels are on, the last wins: with 0 and 4 both on, the
    // result is "RankingPanel".
    for (std::size_t i = 0; i < og.panels.size() && i < std::size(names); ++i)
        if (og.panels[i] && og.panels[i]->activeSelf()) active = names[i];
    // The upgrades panel is not among the names above, so it is tested separately, and it
    // overrides them when it is on.
    if (og.UpgradePanel && og.UpgradePanel->activeSelf()) active = "UpgradePanel";
    json info = nullptr;
    // Without a shown hero, heroInfo stays null. The button entry needs the button to exist, and
    // the priceIcon entry also needs a second child, so a reader must allow for either being
    // absent.
    if (const HeroData* hd = og.shownHero()) {
        info = {{"hero", enumName(hd->name)}, {"price", hd->price}};
        if (og.sellectBtn) info["button"] = engine::UiDump().describeObject(og.sellectBtn->getChild(0));
        if (og.sellectBtn && og.sellectBtn->childCount() > 1) info["priceIcon"] = og.sellectBtn->getChild(1).activeSelf();
    }
    auto on = [](const GameObject* o) { return o && o->activeInHierarchy(); };
    return {{"panel", active},
            {"menuShown", on(og.outGamePanel)},
            {"runShown", on(og.inGamePanel)},
            {"cover", og.sm && og.sm->window && og.sm->window->gameObject().activeSelf()},
            {"settings", on(og.settingPanel)},
            {"loading", on(og.loadingPanel)},
            {"sellectedHeroName", enumName(og.sellectedHeroName)},
            {"heroNum", og.shownHeroNum()},
            {"heroInfo", info}};
}

json textJson(const engine::Text* t) {
    // A text that was never wired becomes null in the dump instead of ending it.
    if (!t) return nullptr;
    return {{"text", t->text}, {"color", engine::colorJson(t->color)}, {"active", t->gameObject().activeInHierarchy()}};
}

json resultsDump(const GameOverController& go) {
    const auto* back = go.gp ? go.gp->getComponent<engine::Image>() : nullptr;
    json rows = json::array();
    // One true or false per slot, in slot order; a null slot counts as not shown, so the indices
    // still match go.sloats.
    for (const GameObject* r : go.sloats) rows.push_back(r && r->activeInHierarchy());
    return {{"shown", go.gameObject().activeInHierarchy()},
            {"stayTime", textJson(go.stayTime)},
            {"estimate", textJson(go.estimate)},
            {"bestScore", textJson(go.bestScore)},
            {"heroType", textJson(go.heroType)},
            {"proficiency", textJson(go.proficiency)},
            {"proficiencyFill", go.proficiencyBar ? json(go.proficiencyBar->fillAmount()) : json()},
            {"proficiencyTarget", go.proficiencyTarget()},
            {"kill", textJson(go.kill)},
            {"gold", textJson(go.gold)},
            {"backdrop", back ? engine::colorJson(back->color) : json()},
            {"rows", rows},
            {"confirm", go.comfirmBtn && go.comfirmBtn->activeInHierarchy()}};
}

// The sections keep references and run later, whenever a dump is taken, so og, go and focus must
// live as long as the dump can be asked for. In a world without a Dump system nothing is
// registered.
void registerDumps(engine::World& w, const OutGameManager& og, const GameOverController& go, const PadFocus& focus) {
    auto* dump = w.system<engine::Dump>();
    if (!dump) return;
    // The button the gamepad's focus is on, by its object's name and its parent's, or null.
    dump->addSection("padFocus", [&focus] {
        const engine::Button* b = focus.focused();
        if (!b) return json();
        const GameObject& o = b->gameObject();
        return json(o.parent() ? o.parent()->name() + "/" + o.name() : o.name());
    });
    dump->addSection("menu", [&og] { return menuDump(og); });
    dump->addSection("results", [&go] { return resultsDump(go); });
}

// ---------------------------------------------------------------------------------------------
// The manager and its object

/// The menu manager on its own object, with the music source it takes on creation and the
/// sign-in it starts; made off, so its creation comes once everything is wired.
OutGameManager& manager(engine::World& w, InGameManager& ig, ScreenManager& sm, online::OnlineServices& services,
                        const RunArt& art, const Sounds* sounds) {
    GameObject& o = w.createObject("OutGameManager", nullptr, false);
    // The music source and the login go on the same object as the manager, so all three wake
    // together when build switches that object on.
    auto& music = o.addComponent<engine::AudioSource>();
    music.bus = engine::AudioBus::Music;
    music.loop = true;
    auto& og = o.addComponent<OutGameManager>();
    auto& login = o.addComponent<Login>();
    login.services = &services;
    // Each login posts the saved best: one made while offline, or whose post was lost, reaches the board.
    login.onLoggedIn = [&services] {
        // The database is looked up when the login succeeds, not when this is wired, so the best
        // score posted is the one saved by then. A best of 0 is not posted.
        if (DB::ins && DB::ins->userData && DB::ins->userData->bestScore > 0)
            services.scores().post(DB::ins->userData->bestScore);
    };
    og.login = &login;
    og.ig = &ig;
    og.sm = &sm;
    // The manager and the screen manager point at each other, so the screen manager has to exist
    // before this function is called.
    sm.og = &og;
    // A world without Sounds leaves both clips null, and the menu is still built.
    og.outGameAc = sounds ? sounds->clip("menu") : nullptr;
    og.inGameAc = sounds ? sounds->clip("run") : nullptr;
    og.goldSprite = art.sprite("ui_gold");
    // The function holds a reference to the art, so the RunArt component must outlive the manager.
    og.findSprite = [&art](const std::string& name) { return art.sprite(name); };
    return og;
}

}  // namespace

// The world must already hold a RunArt, and the run's canvas should exist by now, since it is
// found by name below. The other objects of the menu side are made here.
OutGameManager& build(engine::World& w, DB& db, InGameManager& ig, online::OnlineServices& services,
                      const std::string& assetsDir) {
    // Read only while building: the texts take copies of their wording.
    const kit::UiLayout ui = kit::loadUiLayout(assetsDir + "/scene/ui.json");
    const RunArt& art = *w.findComponent<RunArt>();
    // Each kit refers to the local layout and is used only within this function, so none may be
    // kept after it returns.
    auto kitFor = [&](const char* section) { return kit::SceneKit(w, ui, section, art, db); };

    kit::SceneKit screenKit = kitFor("screen");
    ScreenManager& sm = build_::screen(screenKit, ig);
    OutGameManager& og = manager(w, ig, sm, services, art, w.findComponent<Sounds>());

    // The menu's canvas: the panel set, the gold over all of it, the overlays last so they lie on top.
    kit::SceneKit menu = kitFor("menu"), roster = kitFor("roster"), ranking = kitFor("ranking"),
                  settings = kitFor("settings"), results = kitFor("results"), upgrades = kitFor("upgrades");
    // Made off, so the components of the panels don't wake while the manager's panel pointers are
    // still being filled in.
    GameObject& canvas = menu.object("MenuCanvas", nullptr, false);
    canvas.addComponent<engine::Canvas>().sortingOrder = 20;
    og.outGamePanel = &canvas;
    og.inGamePanel = w.find("RunCanvas");
    // The main panel comes first because the ranking's back button takes og.MenuPanel as its
    // argument. The calls from here to the loading panel also set the order of the canvas's
    // children, and with it what lies on top.
    og.MenuPanel = &build_::mainPanel(menu, canvas, og);
    og.CharactorPanel = &build_::rosterPanel(roster, canvas, og, db);
    og.RankingPanel = &build_::rankingPanel(ranking, canvas, og, services);
    og.UpgradePanel = &build_::upgradePanel(upgrades, canvas, og, art, assetsDir);
    og.modeSelPanel = &menu.placed("ModeSelPanel", canvas, "fullScreen", false);   // one stage: nothing to choose
    og.gold = &build_::currency(menu, canvas, "gold", "gold", 0);
    // The emerald amount is read once from the saved data, or is 0 when there is none.
    og.emerald = &build_::currency(menu, canvas, "emerald", "emerald", db.userData ? db.userData->emerald : 0);
    og.settingPanel = &build_::settingsPanel(settings, canvas, og);
    og.loadingPanel = &build_::loadingPanel(menu, canvas);

    GameOverController& go = build_::results(results, ig, og, sm, services);
    auto& controls = w.createObject("MenuControls").addComponent<MenuControls>();
    controls.og = &og;
    controls.go = &go;
    controls.sm = &sm;
    // The panel builder returns only the panel, so the controls that desktopSettings added to its
    // box are searched for here. MenuControls needs them to tell whether a key is being waited
    // for.
    controls.settings = og.settingPanel->getComponentInChildren<SettingsControls>(true);
    const PadFocus& focus = build_::padFocus(menu, og);

    // The menu first: the run's screen waits for the start card.
    if (og.inGamePanel) og.inGamePanel->setActive(false);
    // The manager is switched on last, so by the time it wakes, the cover and the menu canvas are
    // already on and every panel pointer is set.
    sm.gameObject().setActive(true);
    canvas.setActive(true);
    og.gameObject().setActive(true);
    registerDumps(w, og, go, focus);
    w.reserveAhead();   // the menu's components too: room that play will not outgrow
    return og;
}

// Starts a run directly, with hero as an optional name. It returns false, leaving the manager
// untouched, when the name is unknown or the hero has no entry in the database.
bool startRun(OutGameManager& og, const std::string& hero) {
    // The choice goes from weakest to strongest: the manager's selected hero, then the saved
    // current hero, then the name passed in. With an empty name and saved data present, the saved
    // hero is used.
    HeroData::Name name = og.sellectedHeroName;
    if (DB::ins && DB::ins->userData) name = DB::ins->userData->curHeroName;
    if (!hero.empty()) {
        auto chosen = enumFromName<HeroData::Name>(hero);
        if (!chosen) return false;
        name = *chosen;
    }
    // This also covers a missing database, so past this point the hero is known to have data.
    if (!DB::ins || !findByName(DB::ins->heroDatas, name)) return false;
    og.sellectedHeroName = name;
    og.GameStart();
    // The panels are switched here directly, after GameStart, so the run's screen is shown and the
    // menu hidden by the time this returns.
    if (og.outGamePanel) og.outGamePanel->setActive(false);
    if (og.inGamePanel) og.inGamePanel->setActive(true);
    return true;
}

}  // namespace MenuScene
