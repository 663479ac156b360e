// The menu's main panel with its four cards, the gold, the loading cover, the settings, the
// leaderboard, the screen cover with its touch dots, and the gamepad's focus frame.
#include "data/DB.h"
#include "data/EnumNames.h"
#include "engine/io/NumberFormat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "menus/DotScript.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "online/Ranking.h"
#include "scene/menu/PadFocus.h"
#include "scene/menu/MenuBuild.h"

namespace MenuScene::build_ {

namespace {
// The dots screen() makes up front, named Dot0 to Dot7.
constexpr int kDots = 8;
}

// The label is placed by the element "buttonLabel" of the kit's own section, so each section that
// uses this function needs that entry. The sprite and both colours come from the style all
// sections share.
GameObject& labelled(kit::SceneKit& k, GameObject& parent, const std::string& name, std::string_view element,
                     engine::Component& target, const char* operation, engine::OpArg arg, std::string_view words) {
    GameObject& b = k.button(parent, name, element, "button", k.colour("menuButton"), target, operation, arg);
    k.words(k.placed("Label", b, "buttonLabel"), "menuButton", words).color = k.colour("menuButtonText");
    return b;
}

// The root is made off and returned unfinished: ig is set here, but og is linked later by the menu
// manager's builder, and build switches the object on after that.
ScreenManager& screen(kit::SceneKit& k, InGameManager& ig) {
    GameObject& root = k.object("ScreenCanvas", nullptr, false);
    root.addComponent<engine::Canvas>().sortingOrder = 100;   // over every other screen
    auto& sm = root.addComponent<ScreenManager>();
    // The cover takes presses while it covers, so nothing is pressed half way through a fade.
    sm.window = &k.image(k.placed("Window", root, "fullScreen", false), k.colour("cover"), {}, true);
    // The dot pool is made after the cover, so the dots lie over it. The pool itself is on while
    // each dot starts off, so switching on a single dot is enough to show it.
    sm.dotPool = &k.placed("Dots", root, "fullScreen");
    for (int i = 0; i < kDots; ++i) {
        GameObject& dot = k.placed("Dot" + std::to_string(i), *sm.dotPool, "dot", false);
        k.image(dot, k.colour("dot"), "dot");
        dot.addComponent<DotScript>();
        sm.dots.push_back(&dot);
    }
    sm.ig = &ig;
    return sm;
}

// The one name serves as both the object's name and its layout element, while sprite is a key
// among the kit sprites. Child 0 is the icon and child 1 the amount, written once here from the
// number passed in.
GameObject& currency(kit::SceneKit& k, GameObject& canvas, const char* name, const char* sprite, float amount) {
    GameObject& o = k.placed(name, canvas, name);
    k.image(k.placed("Icon", o, "currencyIcon"), k.colour("white"), sprite);
    k.text(k.placed("Amount", o, "currencyAmount"), "menuAmount", engine::NumberFormat::general(amount),
           engine::TextAlign::MiddleLeft);
    return o;
}

namespace {

/// A menu card: child 0 its picture (the roster card's shows the chosen hero), then its label.
GameObject& card(kit::SceneKit& k, GameObject& panel, OutGameManager& og, const char* operation, engine::OpArg arg,
                 const char* element, std::string_view picture, std::string_view words) {
    // The element's name is also the object's name, so a dump or a search by name shows the layout
    // entry.
    GameObject& c = k.button(panel, element, element, "card", k.colour("menuCard"), og, operation, arg);
    engine::Image& p = k.image(k.placed("Picture", c, "cardPicture"), k.colour("white"));
    // An empty key leaves the image without a sprite. The roster card passes one, because its
    // picture depends on the hero.
    if (!picture.empty()) p.sprite = k.sprite(picture);
    k.words(k.placed("Label", c, "cardLabel"), "menuCard", words);
    return c;
}

}  // namespace

GameObject& mainPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og) {
    GameObject& p = k.placed("MenuPanel", canvas, "fullScreen");
    // The backdrop takes presses, so none falls through the panel to something behind it.
    k.image(p, k.colour("menuBack"), {}, true);
    k.text(k.placed("Title", p, "title"), "menuTitle", "Hordeline").color = k.colour("menuTitle");
    labelled(k, p, "Settings", "settingsButton", og, "enterSetting", {}, "settings");
    auto touch = [](int n) { return engine::OpArg::integer(n); };
    // These two cards are made before the list below, and a braced list is evaluated left to
    // right. The children therefore come as title, settings, roster, upgrades, ranking, start,
    // which differs from the order in og.cards. Moving a call changes the child indices.
    GameObject& roster = card(k, p, og, "touchCard", touch(1), "cardRoster", {}, "heroes");
    GameObject& upgrades = card(k, p, og, "touchUpgrades", {}, "cardUpgrades", "upgradesCard", "upgrades");
    // The position in this list is the card's number: touchCard gets 1 for the roster, 2 for the
    // ranking and 3 for the start card, matching cards[1] to cards[3]. The null at 0 keeps them
    // aligned.
    og.cards = {nullptr,   // card numbers start at 1; the upgrades card turns as card 4
                &roster,
                &card(k, p, og, "touchCard", touch(2), "cardRanking", "rankingCard", "ranking"),
                &card(k, p, og, "touchCard", touch(3), "cardStart", "startCard", "start"),
                &upgrades};
    return p;
}

// Made off. While it is shown its full-screen image takes presses, so the menu under it can't be
// used during loading.
GameObject& loadingPanel(kit::SceneKit& k, GameObject& canvas) {
    GameObject& p = k.placed("LoadingPanel", canvas, "fullScreen", false);
    k.image(p, k.colour("menuBack"), {}, true);
    k.words(k.placed("Text", p, "loading"), "menuHeading", "loading");
    return p;
}

namespace {

/// A language button: its label in that language's own face, whatever the current language.
void languageButton(kit::SceneKit& k, GameObject& box, OutGameManager& og, int n, const char* element,
                    const char* label, const engine::Font* face) {
    // n is the number handed to changeLanguage: 0 for English, 1 for Japanese, 2 for Korean. The
    // label is fixed text rather than a section text, so it stays readable to someone who can't
    // read the current language.
    GameObject& b = k.button(box, element, element, "button", k.colour("menuButton"), og, "changeLanguage",
                             engine::OpArg::integer(n));
    k.text(k.placed("Label", b, "buttonLabel"), "menuButton", label, engine::TextAlign::MiddleCenter, face).color =
        k.colour("menuButtonText");
}

// The enumerator's spelling is the lookup key, so renaming one in Fonts::Name also changes which
// font entry is searched for.
const engine::Font* face(const DB& db, Fonts::Name name) { return db.fonts.find(std::string(enumName(name))); }

}  // namespace

// The shade fills the screen and takes presses, and the box on it does too, so the menu behind
// stays out of reach while the settings are open.
GameObject& settingsPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og) {
    GameObject& p = k.panel(canvas, "SettingPanel", "shade");
    GameObject& box = k.placed("Box", p, "box");
    k.image(box, k.colour("infoBox"), "panel", true);
    k.words(k.placed("Title", box, "title"), "menuHeading", "settings").color = k.colour("menuTitle");
    k.words(k.placed("Language", box, "languageLabel"), "infoLine", "language").alignment = engine::TextAlign::MiddleLeft;
    // The faces are looked up through the global DB, so DB::ins must be set before this panel is
    // built.
    const DB& db = *DB::ins;
    languageButton(k, box, og, 0, "english", "English", face(db, Fonts::Name::BMJUA_ttf));
    languageButton(k, box, og, 1, "japanese", "日本語", face(db, Fonts::Name::Arial));
    languageButton(k, box, og, 2, "korean", "한국어", face(db, Fonts::Name::BMJUA_ttf));
    k.words(k.placed("Music", box, "musicLabel"), "infoLine", "music").alignment = engine::TextAlign::MiddleLeft;
    GameObject& music = k.button(box, "MusicSwitch", "musicSwitch", "button", k.colour("menuButton"), og, "MusicUpdate");
    // "Off" is only the starting text. og keeps the pointer so that it can rewrite the label,
    // which is why this is fixed text and not one that follows the language.
    og.musicOnText = &k.text(k.placed("Label", music, "buttonLabel"), "menuButton", "Off");
    og.musicOnText->color = k.colour("menuButtonText");
    // This adds the SettingsControls to the box, where build later finds it for MenuControls.
    desktopSettings(k, box);
    labelled(k, box, "Close", "close", og, "exitSetting", {}, "close");
    return p;
}

PadFocus& padFocus(kit::SceneKit& k, OutGameManager& og) {
    GameObject& root = k.object("PadFocusCanvas", nullptr);
    root.addComponent<engine::Canvas>().sortingOrder = 90;   // over the menu and the run, under the screen cover
    auto& focus = root.addComponent<PadFocus>();
    focus.og = &og;
    // The frame has no image of its own, only four edge images as children, so the button inside
    // it stays visible. It starts off, and PadFocus is given just the frame's rectangle to work
    // with.
    GameObject& frame = k.placed("Frame", root, "focusFrame", false);
    for (const char* edge : {"focusTop", "focusBottom", "focusLeft", "focusRight"})
        k.image(k.placed(edge, frame, edge), k.colour("focus"));
    focus.frame = frame.getComponent<engine::UIRect>();
    return focus;
}

GameObject& rankingPanel(kit::SceneKit& k, GameObject& canvas, OutGameManager& og, online::OnlineServices& services) {
    GameObject& p = k.placed("RankingPanel", canvas, "fullScreen", false);
    k.image(p, k.colour("menuBack"), {}, true);
    k.words(k.placed("Title", p, "title"), "menuHeading", "ranking").color = k.colour("menuTitle");
    // The back button stores og.MenuPanel as its argument now, so the main panel must already be
    // built and assigned. Building the ranking first would bind the button to a null panel.
    labelled(k, p, "Back", "back", og, "showPanel", engine::OpArg::object(og.MenuPanel), "back");
    GameObject& board = k.placed("Board", p, "board");
    k.image(board, k.colour("infoBox"), "panel");
    auto& ranking = p.addComponent<Ranking>();
    // A pointer only: the services must outlive this panel.
    ranking.services = &services;
    // Rows keep their texts until an answer overwrites them: the places, and dashes.
    auto fill = [&k](GameObject& r, int place) {
        auto& s = r.addComponent<RankingSloat>();
        // Place 0 means no known place and gives a dash; any higher number is written as it is.
        s.rankText = &k.text(k.placed("Rank", r, "rankPlace"), "rankRow", place > 0 ? std::to_string(place) : "-");
        s.nameText = &k.text(k.placed("Name", r, "rankName"), "rankRow", "-", engine::TextAlign::MiddleLeft);
        s.nameText->wrap = false;   // a long name is cut to its row, never spilled onto the next
        s.nameText->ellipsis = true;
        s.levelText = &k.text(k.placed("Value", r, "rankValue"), "rankRow", "-", engine::TextAlign::MiddleRight);
        return &s;
    };
    // Rows count from 0 and places from 1, so row 0 shows "1" and the last row shows the value of
    // Ranking::rows. The slots are pushed in that same order, so rankingSloats[i] is place i + 1.
    k.rows(board, "Row", "rankRow", Ranking::rows,
           [&](GameObject& r, int i) { ranking.rankingSloats.push_back(fill(r, i + 1)); });
    GameObject& mine = k.placed("Mine", p, "myRow");
    k.image(mine, k.colour("myRow"), "button");
    // The player's own row uses the same filler with place 0, so its rank starts as a dash.
    ranking.myRankingSloat = fill(k.placed("MyRow", mine, "myRowInner"), 0);
    og.ranking = &ranking;
    return p;
}

}  // namespace MenuScene::build_
