// The results panel's contents: the backdrop, the title and the four rows the presentation
// shows in turn (time, rank and best time; hero, proficiency, kills and gold; a spare row that
// stays hidden; the save line with the confirm button), and the controller on the panel.
#include "engine/ui/Image.h"
#include "menus/GameOverController.h"
#include "run/InGameManager.h"
#include "scene/menu/MenuBuild.h"

namespace MenuScene::build_ {
namespace {

// Fills the first row and hands the controller pointers to the texts that change; the strings set
// here are placeholders.
void timeRow(kit::SceneKit& k, GameObject& row, GameOverController& go) {
    k.words(k.placed("Label", row, "timeLabel"), "resultLabel", "survived");
    go.stayTime = &k.text(k.placed("Time", row, "time"), "resultTime", "0");
    go.estimate = &k.text(k.placed("Rank", row, "rank"), "resultRank", "");
    // The best time's text sits on this object and its caption is a child, so activating this one
    // object reveals both.
    GameObject& best = k.placed("Best", row, "best", false);
    go.bestScore = &k.text(best, "resultLine", "00 : 00", engine::TextAlign::MiddleLeft);
    engine::Text& label = k.words(k.placed("Label", best, "bestLabel"), "resultLine", "best");
    label.alignment = engine::TextAlign::MiddleRight;
    label.color = k.colour("resultDim");
}

void detailRow(kit::SceneKit& k, GameObject& row, GameOverController& go) {
    GameObject& bundle = k.placed("Proficiency", row, "proficiencyBundle");
    go.proficiencyBundle = &bundle;
    go.heroType = &k.text(k.placed("Hero", bundle, "hero"), "resultHero", "");
    go.proficiency = &k.text(k.placed("Value", bundle, "proficiency"), "resultLine", "0/1000");
    // bar returns the filled image and not the back, so the controller holds the part whose fill
    // changes. With no start value given, it begins empty.
    go.proficiencyBar = &k.bar(bundle, "Bar", "proficiencyBar", "proficiencyFill");

    GameObject& kill = k.placed("Kills", row, "kills");
    go.kill = &k.text(kill, "resultLine", "0", engine::TextAlign::MiddleLeft);
    k.image(k.placed("Icon", kill, "lineIcon"), k.colour("white"), "kills");

    // Here the amount is a child of the bundle, whereas the kill count sits on its row object. The
    // controller gets the bundle as well, so icon and amount can be switched together.
    GameObject& gold = k.placed("Gold", row, "goldBundle");
    go.goldBundle = &gold;
    k.image(k.placed("Icon", gold, "lineIcon"), k.colour("white"), "gold");
    go.gold = &k.text(k.placed("Amount", gold, "goldAmount"), "resultLine", "0", engine::TextAlign::MiddleLeft);
}

void doneRow(kit::SceneKit& k, GameObject& row, GameOverController& go) {
    k.words(k.placed("Saved", row, "saved"), "resultLabel", "saved").color = k.colour("resultDim");
    // The operation is bound by name, so "Comfirm" must keep the spelling the controller
    // registers.
    go.comfirmBtn = &labelled(k, row, "Confirm", "confirm", go, "Comfirm", {}, "ok");
}

}  // namespace

GameOverController& results(kit::SceneKit& k, InGameManager& ig, OutGameManager& og, ScreenManager& sm,
                            online::OnlineServices& services) {
    // The panel belongs to the run and must already exist; this function only adds to it.
    GameObject& panel = *ig.gameOverPanel;
    auto& go = panel.addComponent<GameOverController>();
    go.og = &og;
    go.sm = &sm;
    go.services = &services;
    go.gp = &k.placed("Backdrop", panel, "fullScreen");
    k.image(*go.gp, k.colour("resultBackdrop"));
    k.words(k.placed("Title", panel, "title"), "resultTitle", "gameOver").color = k.colour("menuTitle");
    // Each name is both object and layout element, and the order fixes the indexes used below:
    // sloats[2] is the spare row, so the save line is sloats[3]. All four start off.
    for (const char* name : {"timeRow", "detailRow", "spareRow", "doneRow"})
        go.sloats.push_back(&k.placed(name, panel, name, false));
    timeRow(k, *go.sloats[0], go);
    detailRow(k, *go.sloats[1], go);
    doneRow(k, *go.sloats[3], go);
    // The run gets its pointer last, once the controller's texts, rows and button are in place.
    ig.go = &go;
    return go;
}

}  // namespace MenuScene::build_
