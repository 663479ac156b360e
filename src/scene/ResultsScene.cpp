/*
 * Builds the widgets of the results panel and hands their addresses to the controller that will
 * fill them. build puts the controller on the panel first, because the row helpers store each
 * text, image and group in its fields as they make them. The rows must already be in sloats when
 * the helpers run, since they are passed on by index.
 */
#include "scene/ResultsScene.h"

#include "engine/ui/Image.h"
#include "menus/GameOverController.h"
#include "run/InGameManager.h"
#include "scene/RunArt.h"

using engine::GameObject;

namespace ResultsScene {
namespace {

using Ui = MenuParts::Ui;

/// Row 0: the survival time (shrinks in), the rank typed out, the best time with its label.
void timeRow(const Ui& ui, GameObject& row, GameOverController& go) {
    GameObject& label = ui.node("Label", &row, "timeLabel");
    ui.words(label, "resultLabel", "Survived", "生存時間", "생존 시간");
    GameObject& time = ui.node("Time", &row, "time");
    go.stayTime = &ui.text(time, "resultTime", "0");
    GameObject& rank = ui.node("Rank", &row, "rank");
    go.estimate = &ui.text(rank, "resultRank", "");
    GameObject& best = ui.node("Best", &row, "best", false);
    go.bestScore = &ui.text(best, "resultLine", "00 : 00", engine::TextAlign::MiddleLeft);
    // A child of the best time rather than of the row, so the label belongs to that group.
    GameObject& bestLabel = ui.node("Label", &best, "bestLabel");
    ui.words(bestLabel, "resultLine", "Best", "ベスト", "최고 기록", engine::TextAlign::MiddleRight).color =
        ui.colour("resultDim");
}

/// Row 1: the hero with its proficiency and bar, the kills, the gold; each appears in turn.
void detailRow(const Ui& ui, GameObject& row, GameOverController& go) {
    // Hero, value and bar share this one parent, so the controller can handle them together
    // through proficiencyBundle.
    GameObject& bundle = ui.node("Proficiency", &row, "proficiencyBundle");
    go.proficiencyBundle = &bundle;
    go.heroType = &ui.text(ui.node("Hero", &bundle, "hero"), "resultHero", "");
    go.proficiency = &ui.text(ui.node("Value", &bundle, "proficiency"), "resultLine", "0/1000");
    GameObject& bar = ui.node("Bar", &bundle, "proficiencyBar");
    ui.image(bar, "barBack", "barBack");
    GameObject& fill = ui.node("Fill", &bar, "barFill");
    go.proficiencyBar = &ui.image(fill, "proficiencyFill");
    go.proficiencyBar->sprite = ui.kitSprite("barFill");
    go.proficiencyBar->type = engine::ImageType::Filled;

    GameObject& kill = ui.node("Kills", &row, "kills");
    go.kill = &ui.text(kill, "resultLine", "0", engine::TextAlign::MiddleLeft);
    ui.image(ui.node("Icon", &kill, "lineIcon"), "white").sprite = ui.artSprite("ui_kills");

    // The kills' text sits on its group node itself; the gold amount gets a node of its own, and
    // the controller keeps both the group and the text.
    GameObject& gold = ui.node("Gold", &row, "goldBundle");
    go.goldBundle = &gold;
    ui.image(ui.node("Icon", &gold, "lineIcon"), "white").sprite = ui.artSprite("ui_gold");
    go.gold = &ui.text(ui.node("Amount", &gold, "goldAmount"), "resultLine", "0", engine::TextAlign::MiddleLeft);
}

/// Row 3: the save is done, and the way back to the menu.
void doneRow(const Ui& ui, GameObject& row, GameOverController& go) {
    GameObject& saved = ui.node("Saved", &row, "saved");
    ui.words(saved, "resultLabel", "Progress saved", "記録を保存しました", "기록이 저장되었습니다").color =
        ui.colour("resultDim");
    // The action is given as text, so the compiler cannot catch a spelling that differs between
    // here and the controller.
    go.comfirmBtn = &ui.button("Confirm", row, "confirm", go, "Comfirm", {}, "OK", "OK", "확인");
}

}  // namespace

GameOverController& build(const Ui& ui, InGameManager& ig, OutGameManager& og, ScreenManager& sm,
                          online::OnlineServices& services) {
    // Dereferenced unchecked: the run must have its results panel before build is called.
    GameObject& panel = *ig.gameOverPanel;
    auto& go = panel.addComponent<GameOverController>();
    go.og = &og;
    go.sm = &sm;
    go.services = &services;
    go.gp = &ui.node("Backdrop", &panel, "full");
    ui.image(*go.gp, "resultBackdrop");
    GameObject& title = ui.node("Title", &panel, "title");
    ui.words(title, "resultTitle", "Game Over", "ゲームオーバー", "게임 오버").color = ui.colour("menuTitle");
    // The order here is the index in sloats. spareRow gets no contents but holds index 2, which
    // keeps doneRow at 3; each name also serves as the row's layout key.
    const char* rows[] = {"timeRow", "detailRow", "spareRow", "doneRow"};
    for (const char* name : rows) go.sloats.push_back(&ui.node(name, &panel, name, false));
    timeRow(ui, *go.sloats[0], go);
    detailRow(ui, *go.sloats[1], go);
    doneRow(ui, *go.sloats[3], go);
    // Set last, so the run is given the controller only after its widget fields are filled.
    ig.go = &go;
    return go;
}

}  // namespace ResultsScene
