/*
 * Builds the menu side of the game on top of a finished run scene: the cover, the menu's panels,
 * the results screen and the controls, all linked through one OutGameManager. Small builders make
 * one panel each from a section of the layout, store pointers to the parts that change later in
 * the manager, and bind buttons to its operations by name. build() keeps the main objects inactive
 * until the links are set, then shows the menu and hides the run. startRun() can afterwards skip
 * the menu. The dumps read the same manager and the results controller.
 */
#include "scene/MenuScene.h"

#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "engine/audio/AudioSource.h"
#include "engine/automation/Dump.h"
#include "engine/automation/UiDump.h"
#include "engine/io/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "menus/DotScript.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "online/Login.h"
#include "online/Ranking.h"
#include "run/InGameManager.h"
#include "scene/MenuControls.h"
#include "scene/MenuParts.h"
#include "scene/ResultsScene.h"
#include "scene/RunArt.h"
#include "scene/Sounds.h"

using engine::GameObject;
using nlohmann::json;

namespace MenuScene {
namespace {

using MenuParts::Ui;

// How many touch dots screen() makes in advance; they wait inactive in the pool.
constexpr int kDots = 8;

// A copy that differs only in its section name. Layout and art are shared by reference, and the
// layout is a local of build(), so no Ui may be kept after build() returns.
Ui section(const Ui& base, const char* name) {
    Ui ui = base;
    ui.section = name;
    return ui;
}

// ---------------------------------------------------------------------------------------------
// The cover of the fades and the touch dots, over everything

ScreenManager& screen(const Ui& ui, InGameManager& ig) {
    // Stays inactive until build() has also linked the manager to the menu; build() activates it
    // near its end.
    GameObject& root = ui.w.createObject("ScreenCanvas", nullptr, false);
    // 100 against the menu canvas's 20 keeps the cover and the dots above the menu.
    root.addComponent<engine::Canvas>().sortingOrder = 100;
    auto& sm = root.addComponent<ScreenManager>();
    GameObject& cover = ui.node("Window", &root, "full", false);
    sm.window = &ui.image(cover, "cover", {}, true);   // blocks taps while it covers
    sm.dotPool = &ui.node("Dots", &root, "full");
    // The dots share one layout element, so they start at the same place, and they are hidden
    // until used.
    for (int i = 0; i < kDots; ++i) {
        GameObject& dot = ui.node("Dot" + std::to_string(i), sm.dotPool, "dot", false);
        ui.image(dot, "dot").sprite = ui.artSprite("ui_disc");
        dot.addComponent<DotScript>();
        sm.dots.push_back(&dot);
    }
    sm.ig = &ig;
    return sm;
}

// ---------------------------------------------------------------------------------------------
// The main panel: gold, settings, the three cards

/// A currency display: its icon and the amount beside it.
GameObject& currency(const Ui& ui, GameObject& parent, const char* name, const char* sprite, float amount) {
    // The name serves as both the object's name and the layout key, so "gold" needs an element
    // "gold" in the section, or a ContentError is thrown. The icon is made first and the amount
    // second, as children 0 and 1.
    GameObject& o = ui.node(name, &parent, name);
    ui.image(ui.node("Icon", &o, "currencyIcon"), "white").sprite = ui.artSprite(sprite);
    ui.text(ui.node("Amount", &o, "currencyAmount"), "menuAmount", engine::NumberFormat::general(amount),
            engine::TextAlign::MiddleLeft);
    return o;
}

// A card of the main panel. Its click passes n to touchCard, and n is also the card's index in
// og.cards, so the two numbers must change together. The card's own image takes the taps.
GameObject& card(const Ui& ui, GameObject& panel, OutGameManager& og, int n, const char* name, const std::string& usa,
                 const std::string& japan, const std::string& korea) {
    GameObject& c = ui.node(name, &panel, name);
    ui.image(c, "menuCard", "card", true);
    c.addComponent<engine::Button>().bind(og, "touchCard", engine::OpArg::integer(n));
    GameObject& picture = ui.node("Picture", &c, "cardPicture");   // child 0: the roster card's hero
    ui.image(picture, "white");
    ui.words(ui.node("Label", &c, "cardLabel"), "menuCard", usa, japan, korea);
    return c;
}

// Makes the panel that is shown first, the one panel of the set that is created active. The cards
// are stored in og as they are made, in the order of their numbers.
GameObject& mainPanel(const Ui& ui, GameObject& canvas, OutGameManager& og) {
    GameObject& p = ui.node("MenuPanel", &canvas, "full");
    ui.image(p, "menuBack", {}, true);
    ui.text(ui.node("Title", &p, "title"), "menuTitle", "Hordeline").color = ui.colour("menuTitle");
    ui.button("Settings", p, "settingsButton", og, "enterSetting", {}, "Settings", "設定", "설정");
    // A null entry fills index 0 so that a card's index equals the number its click sends: the
    // start card sends 3 and is cards[3]. Code that walks the list must skip the null.
    og.cards = {nullptr};
    og.cards.push_back(&card(ui, p, og, 1, "cardRoster", "Heroes", "ヒーロー", "영웅"));
    og.cards.push_back(&card(ui, p, og, 2, "cardRanking", "Ranking", "ランキング", "랭킹"));
    og.cards.push_back(&card(ui, p, og, 3, "cardStart", "Start", "スタート", "시작"));
    // Child 0 is the Picture, because card() makes it before the label. The roster card gets no
    // picture here, since its picture is the hero's.
    og.cards[2]->getChild(0).getComponent<engine::Image>()->sprite = ui.artSprite("ui_gold");
    og.cards[3]->getChild(0).getComponent<engine::Image>()->sprite = ui.artSprite("field_blade");
    return p;
}

// ---------------------------------------------------------------------------------------------
// The roster: four slots and the hero info

void slots(const Ui& ui, GameObject& panel, OutGameManager& og) {
    // The index i is used three times: as the layout key (slot0, slot1 and so on), as the hero's
    // enum value, and as the argument of getHeroInfo. Another enum value therefore needs another
    // slot element in the layout, or the build ends in a ContentError.
    for (int i = 0; i < enumCount<HeroData::Name>(); ++i) {
        GameObject& slot = ui.node("Slot" + std::to_string(i), &panel, "slot" + std::to_string(i));
        ui.image(slot, "white", "panel", true);   // the frame: white, green when chosen
        slot.addComponent<engine::Button>().bind(og, "getHeroInfo", engine::OpArg::integer(i));
        ui.image(ui.node("Portrait", &slot, "portrait"), "white");
        ui.text(ui.node("Name", &slot, "slotName"), "slotName",
                std::string(enumName(static_cast<HeroData::Name>(i))));
        // Added in enum order, so heroSloats[i] is the slot of hero i.
        og.heroSloats.push_back(&slot);
    }
    // Made after the slots so that it lies on top of them.
    og.sellectedLineOb = &ui.node("Marker", &panel, "marker");
    ui.image(*og.sellectedLineOb, "marker").sprite = ui.artSprite("ui_disc");
}

/// One stat line: its label in the three languages and the value that getHeroInfo writes.
engine::Text& statLine(const Ui& ui, GameObject& info, int i, const std::string& usa, const std::string& japan,
                       const std::string& korea) {
    // Label first, value second. Only the value is returned, because the label looks after its own
    // language.
    GameObject& row = ui.node("Stat" + std::to_string(i), &info, "stat" + std::to_string(i));
    ui.words(ui.node("Label", &row, "statLabel"), "infoLine", usa, japan, korea, engine::TextAlign::MiddleLeft)
        .color = ui.colour("menuDim");
    return ui.text(ui.node("Value", &row, "statValue"), "infoLine", "0", engine::TextAlign::MiddleRight);
}

// Makes the info box beside the slots. The name, skill and explanation start empty and the numbers
// at "0", to be filled in when a hero is shown.
void heroInfo(const Ui& ui, GameObject& panel, OutGameManager& og) {
    GameObject& info = ui.node("Info", &panel, "info");
    ui.image(info, "infoBox", "panel");
    og.infoBundle = &info;
    og.HeroNameText = &ui.text(ui.node("HeroName", &info, "heroName"), "heroName", "", engine::TextAlign::MiddleLeft);
    og.skillNameText = &ui.text(ui.node("SkillName", &info, "skillName"), "skillName", "", engine::TextAlign::MiddleLeft);
    og.skillNameText->color = ui.colour("menuTitle");
    og.explainText = &ui.text(ui.node("Explain", &info, "explain"), "explain", "", engine::TextAlign::UpperLeft);
    // The position in this list is the meaning of the entry: 0 attack, 1 reload, 2 armor, 3 HP, 4
    // speed. The assignment replaces the whole list, so it has to come before the proficiency
    // entry is appended as number 5.
    og.statTexts = {&statLine(ui, info, 0, "Attack", "攻撃力", "공격력"), &statLine(ui, info, 1, "Reload", "装填", "재장전"),
                    &statLine(ui, info, 2, "Armor", "防御力", "방어력"), &statLine(ui, info, 3, "HP", "体力", "체력"),
                    &statLine(ui, info, 4, "Speed", "速度", "속도")};
    // Entry 5 anchors the proficiency bar: its parent's child 1 is the bar.
    GameObject& row = ui.node("Proficiency", &info, "proficiencyRow");
    // The label is made before the bar, so it takes child 0 and leaves child 1 to the bar.
    og.statTexts.push_back(&ui.words(ui.node("Label", &row, "proficiencyLabel"), "infoLine", "Proficiency", "熟練度",
                                     "숙련도", engine::TextAlign::MiddleLeft));
    og.statTexts.back()->color = ui.colour("menuDim");
    GameObject& bar = ui.node("Bar", &row, "proficiencyBar");
    ui.image(bar, "barBack", "barBack");
    // The sprite is set directly instead of being passed to image(), which would nine-slice it if
    // the style has a slice for it. The Filled type lets the fill amount decide how much of the
    // bar is drawn, and 0 starts it empty.
    auto& fill = ui.image(ui.node("Fill", &bar, "barFill"), "proficiencyFill");
    fill.sprite = ui.kitSprite("barFill");
    fill.type = engine::ImageType::Filled;
    fill.setFillAmount(0);
    // The select button: child 0 its label, child 1 the price icon.
    og.sellectBtn = &ui.button("Select", info, "select", og, "sellectCharactor", {}, "Select", "選択", "선택");
    GameObject& price = ui.node("PriceIcon", og.sellectBtn, "priceIcon", false);
    ui.image(price, "white");
}

// Makes the hero roster, hidden until showPanel or a card opens it. Its background takes taps
// across the full element.
GameObject& rosterPanel(const Ui& ui, GameObject& canvas, OutGameManager& og) {
    GameObject& p = ui.node("CharactorPanel", &canvas, "full", false);
    ui.image(p, "menuBack", {}, true);
    ui.words(ui.node("Title", &p, "title"), "menuHeading", "Heroes", "ヒーロー", "영웅").color = ui.colour("menuTitle");
    // The pointer in og.MenuPanel is read now, not at the click, so the main panel must already be
    // built and stored. The ranking panel's Back button depends on the same order.
    ui.button("Back", p, "back", og, "showPanel", engine::OpArg::object(og.MenuPanel), "Back", "戻る", "뒤로");
    slots(ui, p, og);
    heroInfo(ui, p, og);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Leaderboard, settings, loading

GameObject& rankingPanel(const Ui& ui, GameObject& canvas, OutGameManager& og, online::OnlineServices& services) {
    // Makes the leaderboard with placeholder rows and gives its Ranking component the online
    // services while the panel is still inactive. The component keeps pointers to the row parts
    // and so can fill them in later.
    GameObject& p = ui.node("RankingPanel", &canvas, "full", false);
    ui.image(p, "menuBack", {}, true);
    ui.words(ui.node("Title", &p, "title"), "menuHeading", "Ranking", "ランキング", "랭킹").color = ui.colour("menuTitle");
    ui.button("Back", p, "back", og, "showPanel", engine::OpArg::object(og.MenuPanel), "Back", "戻る", "뒤로");
    GameObject& board = ui.node("Board", &p, "board");
    ui.image(board, "infoBox", "panel");
    auto& ranking = p.addComponent<Ranking>();
    ranking.services = &services;
    // Makes one row and returns its component. A place above 0 is written as a number, and 0
    // becomes "-": the first board row passes 1 and shows "1", while the player's own row passes 0
    // because its place is not known yet.
    auto row = [&](const std::string& name, GameObject& parent, const std::string& element, int place) {
        GameObject& r = ui.node(name, &parent, element);
        auto& s = r.addComponent<RankingSloat>();
        s.rankText = &ui.text(ui.node("Rank", &r, "rankPlace"), "rankRow", place > 0 ? std::to_string(place) : "-");
        s.nameText = &ui.text(ui.node("Name", &r, "rankName"), "rankRow", "-", engine::TextAlign::MiddleLeft);
        s.levelText = &ui.text(ui.node("Value", &r, "rankValue"), "rankRow", "-", engine::TextAlign::MiddleRight);
        return &s;
    };
    // Rows count from 0 in the layout and from 1 on the screen: rankRow0 shows place 1. The
    // section needs an element for each of the Ranking::rows rows.
    for (int i = 0; i < Ranking::rows; ++i)
        ranking.rankingSloats.push_back(row("Row" + std::to_string(i), board, "rankRow" + std::to_string(i), i + 1));
    GameObject& mine = ui.node("Mine", &p, "myRow");
    ui.image(mine, "myRow", "button");
    // The player's row sits inside its own frame, outside the board, and uses the same parts as
    // the others.
    ranking.myRankingSloat = row("MyRow", mine, "myRowInner", 0);
    og.ranking = &ranking;
    return p;
}

/// A language button: its label in that language's own face, whatever the current language.
void languageButton(const Ui& ui, GameObject& box, OutGameManager& og, int n, const char* element, const char* label,
                    const engine::Font* face) {
    // Put together by hand because button() makes a label that follows the current language, and
    // this one must stay as it is.
    GameObject& b = ui.node(element, &box, element);
    ui.image(b, "menuButton", "button", true);
    b.addComponent<engine::Button>().bind(og, "changeLanguage", engine::OpArg::integer(n));
    GameObject& l = ui.node("Label", &b, "buttonLabel");
    engine::Text& t = ui.text(l, "menuButton", label);
    // Set after text() so that this face replaces the one chosen there.
    t.font = face;
    t.color = ui.colour("menuButtonText");
}

// Makes the settings as an overlay: a shade over the whole element that takes the taps meant for
// the panels behind it, and a box on top with the controls.
GameObject& settingsPanel(const Ui& ui, GameObject& canvas, OutGameManager& og) {
    GameObject& p = ui.node("SettingPanel", &canvas, "full", false);
    ui.image(p, "shade", {}, true);
    GameObject& box = ui.node("Box", &p, "box");
    ui.image(box, "infoBox", "panel", true);
    ui.words(ui.node("Title", &box, "title"), "menuHeading", "Settings", "設定", "설정").color = ui.colour("menuTitle");
    ui.words(ui.node("Language", &box, "languageLabel"), "infoLine", "Language", "言語", "언어",
             engine::TextAlign::MiddleLeft);
    // The number is what changeLanguage receives: 0 English, 1 Japanese, 2 Korean. English and
    // Korean share one face, while Japanese has its own.
    languageButton(ui, box, og, 0, "english", "English", ui.font);
    languageButton(ui, box, og, 1, "japanese", "日本語", ui.japaneseFont);
    languageButton(ui, box, og, 2, "korean", "한국어", ui.font);
    ui.words(ui.node("Music", &box, "musicLabel"), "infoLine", "Music", "音楽", "음악", engine::TextAlign::MiddleLeft);
    GameObject& music = ui.node("MusicSwitch", &box, "musicSwitch");
    ui.image(music, "menuButton", "button", true);
    music.addComponent<engine::Button>().bind(og, "MusicUpdate");
    // "Off" is just the starting text; the manager gets the label so that it can be rewritten.
    og.musicOnText = &ui.text(ui.node("Label", &music, "buttonLabel"), "menuButton", "Off");
    og.musicOnText->color = ui.colour("menuButtonText");
    ui.button("Close", box, "close", og, "exitSetting", {}, "Close", "閉じる", "닫기");
    return p;
}

// Makes a full panel with one line of text, hidden at first. Its image takes taps, so the menu
// below cannot be used while it is shown.
GameObject& loadingPanel(const Ui& ui, GameObject& canvas) {
    GameObject& p = ui.node("LoadingPanel", &canvas, "full", false);
    ui.image(p, "menuBack", {}, true);
    ui.words(ui.node("Text", &p, "loading"), "menuHeading", "Loading...", "読み込み中...", "로딩 중...");
    return p;
}

// ---------------------------------------------------------------------------------------------
// Dumps

json menuDump(const OutGameManager& og, const engine::UiDump& ui) {
    // The names go by position and must match the order of og.panels, and entries past the fifth
    // are not looked at. If more than one panel is active, the last one is reported; if none is,
    // the result is null.
    json active = nullptr;
    const char* names[] = {"MenuPanel", "CharactorPanel", "modeSelPanel", "inGamePanel", "RankingPanel"};
    for (std::size_t i = 0; i < og.panels.size() && i < 5; ++i)
        if (og.panels[i] && og.panels[i]->activeSelf()) active = names[i];
    const HeroData* hd = og.shownHero();
    json info = nullptr;
    // Without a shown hero, heroInfo stays null. The button's description is added only when there
    // is a button.
    if (hd) {
        info = {{"hero", enumName(hd->name)}, {"price", hd->price}};
        if (og.sellectBtn) info["button"] = ui.describeObject(*og.sellectBtn);
    }
    // This asks whether the object is really visible, parents included, whereas "panel" above
    // looks at the panel's own flag. During a run the menu canvas is off, so menuShown is false
    // while "panel" can still name a panel.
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

// A missing text becomes null, so a dump can be taken even when part of a screen is not linked.
json textJson(const engine::Text* t) {
    if (!t) return nullptr;
    return {{"text", t->text}, {"color", engine::colorJson(t->color)}, {"active", t->gameObject().activeInHierarchy()}};
}

// Reads the results screen without changing it. Missing parts give null, or false in the case of
// the confirm button.
json resultsDump(const GameOverController& go) {
    const auto* back = go.gp ? go.gp->getComponent<engine::Image>() : nullptr;
    json rows = json::array();
    // One flag for each row, in order; a null row counts as not shown, which keeps the positions
    // intact.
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

// Does nothing in a World without a Dump. The sections capture references and run when a dump is
// asked for, so both objects must outlive the Dump's use of them.
void registerDumps(engine::World& w, const OutGameManager& og, const GameOverController& go) {
    auto* dump = w.system<engine::Dump>();
    if (!dump) return;
    dump->addSection("menu", [&og] { return menuDump(og, engine::UiDump()); });
    dump->addSection("results", [&go] { return resultsDump(go); });
}

}  // namespace

// Needs the run scene to be there already: RunArt must be in the World because it is dereferenced
// here, while Sounds and the run's canvas may be absent. The services, database, run and World are
// linked by address and must outlive the menu.
OutGameManager& build(engine::World& w, DB& db, InGameManager& ig, online::OnlineServices& services,
                      const std::string& assetsDir) {
    // Read before an object is created, so a file that fails to load throws while the World is
    // still unchanged.
    const MenuParts::Layout layout = MenuParts::load(MenuParts::defaultFile(assetsDir),
                                                     {"screen", "menu", "roster", "settings", "ranking", "results"});
    const RunArt* art = w.findComponent<RunArt>();
    const Sounds* sounds = w.findComponent<Sounds>();
    // The section is left empty on purpose: elements can be placed only through a copy from
    // section(), while colours, sprites and fonts work from any of them.
    const Ui base{w, layout, "", *art, MenuParts::fontNamed(db, enumName(Fonts::Name::BMJUA_ttf)),
                  MenuParts::fontNamed(db, enumName(Fonts::Name::Arial))};

    ScreenManager& sm = screen(section(base, "screen"), ig);

    // Inactive while the fields are filled, so that the manager does not start with half of its
    // links.
    GameObject& ogOb = w.createObject("OutGameManager", nullptr, false);
    auto& music = ogOb.addComponent<engine::AudioSource>();
    music.bus = engine::AudioBus::Music;
    music.loop = true;
    auto& og = ogOb.addComponent<OutGameManager>();
    auto& login = ogOb.addComponent<Login>();
    login.services = &services;
    og.login = &login;
    og.ig = &ig;
    // The cover and the menu point at each other, so the second link can be set only once both
    // exist.
    og.sm = &sm;
    sm.og = &og;
    og.outGameAc = sounds ? sounds->clip("menu") : nullptr;
    og.inGameAc = sounds ? sounds->clip("run") : nullptr;
    og.goldSprite = base.artSprite("ui_gold");
    // Copies the art pointer and not the Ui, which is gone when build() returns. The RunArt
    // component has to stay alive as long as the manager may ask for sprites.
    og.findSprite = [art](const std::string& name) { return art->sprite(name); };

    // The menu's canvas: the panel set, the gold over all of it, the overlays last so they lie on top.
    const Ui menu = section(base, "menu");
    GameObject& canvas = w.createObject("MenuCanvas", nullptr, false);
    canvas.addComponent<engine::Canvas>().sortingOrder = 20;
    og.outGamePanel = &canvas;
    // Null when no canvas has that name; the later uses in this code check for it.
    og.inGamePanel = w.find("RunCanvas");
    // First of the panels, because the Back buttons of the next two take this pointer as their
    // argument.
    og.MenuPanel = &mainPanel(menu, canvas, og);
    og.CharactorPanel = &rosterPanel(section(base, "roster"), canvas, og);
    og.RankingPanel = &rankingPanel(section(base, "ranking"), canvas, og, services);
    og.modeSelPanel = &menu.node("ModeSelPanel", &canvas, "full", false);   // one stage: nothing to choose
    og.gold = &currency(menu, canvas, "gold", "ui_gold", 0);
    // The emeralds come from the save, or are 0 without one. Gold above starts at 0 whatever the
    // save holds.
    og.emerald = &currency(menu, canvas, "emerald", "ui_emerald", db.userData ? db.userData->emerald : 0);
    og.settingPanel = &settingsPanel(section(base, "settings"), canvas, og);
    og.loadingPanel = &loadingPanel(menu, canvas);

    GameOverController& go = ResultsScene::build(section(base, "results"), ig, og, sm, services);
    // This component is looked up in the World by the game's back-button handling and by its check
    // for whether a run is on, so exactly one is made here.
    auto& controls = w.createObject("MenuControls").addComponent<MenuControls>();
    controls.og = &og;
    controls.go = &go;
    controls.sm = &sm;

    // The menu first: the run's screen waits for the start card.
    if (og.inGamePanel) og.inGamePanel->setActive(false);
    // The cover and the canvas go first and the manager last, so the objects it points to are
    // active by the time it starts.
    sm.gameObject().setActive(true);
    canvas.setActive(true);
    ogOb.setActive(true);
    registerDumps(w, og, go);
    return og;
}

// Goes from the menu straight into a run. A given hero name wins over the save's current hero,
// which wins over the manager's selection; an empty name means no choice was given. Returns false,
// with nothing changed, if the hero cannot be played.
bool startRun(OutGameManager& og, const std::string& hero) {
    HeroData::Name name = og.sellectedHeroName;
    if (DB::ins && DB::ins->userData) name = DB::ins->userData->curHeroName;
    if (!hero.empty()) {
        // Turns the text into an enum value; a name the enum does not know ends the call here.
        auto chosen = enumFromName<HeroData::Name>(hero);
        if (!chosen) return false;
        name = *chosen;
    }
    // A name can be in the enum and still have no row in the loaded table, so this is checked
    // separately, before the manager is touched.
    if (!DB::ins || !findByName(DB::ins->heroDatas, name)) return false;
    // GameStart takes no argument, so the hero has to be stored in the manager before the call.
    og.sellectedHeroName = name;
    og.GameStart();
    // build() left the menu shown and the run hidden, and this turns the two around. Either canvas
    // may be null and is then skipped.
    if (og.outGamePanel) og.outGamePanel->setActive(false);
    if (og.inGamePanel) og.inGamePanel->setActive(true);
    return true;
}

}  // namespace MenuScene
