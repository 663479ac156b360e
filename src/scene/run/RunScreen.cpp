// The run's screen: the gauges and the stick, the level-up cards, and the panels over the run.
#include "data/TransText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hero/Handler.h"
#include "run/InGameManager.h"
#include "scene/run/KeyClick.h"
#include "scene/run/OfferButtons.h"
#include "scene/run/PauseControl.h"
#include "scene/run/RunBuild.h"
#include "scene/run/RunHud.h"
#include "scene/run/TimedOff.h"

namespace RunScene::build_ {

namespace {

/// A counter on a dark plate, so it reads over a crowd: the label follows the language and the
/// run's number follows the label.
TransText& counter(kit::SceneKit& k, GameObject& parent, const std::string& name, std::string_view element,
                   std::string_view key) {
    GameObject& plate = k.placed(name, parent, element);
    k.image(plate, k.colour("hudPlate"), "panel");
    GameObject& line = k.placed("Text", plate, "plateText");
    k.words(line, "counter", key);
    return *line.getComponent<TransText>();
}

/// The kills and the level beside the clock, the skill's name on a plate over its bar, and the pulse.
void counters(kit::SceneKit& k, GameObject& canvas, GameObject& gauges, Hud& h) {
    auto& hud = canvas.addComponent<RunHud>();
    hud.kills = &counter(k, gauges, "Kills", "killPlate", "kills");
    hud.level = &counter(k, gauges, "Level", "levelPlate", "level");
    GameObject& bar = *h.uqdBar->gameObject().parent();
    GameObject& plate = k.placed("LabelPlate", bar, "uniqueLabel");
    k.image(plate, k.colour("hudPlate"), "panel");
    GameObject& label = k.placed("Label", plate, "plateText");
    k.words(label, "uniqueLabel", "skill");
    hud.skillName = label.getComponent<TransText>();
    hud.skillBar = &bar;
    hud.skillFill = h.uqdBar;
    hud.readyColour = k.colour("uniqueReady");
    h.hud = &hud;
}

}  // namespace

Hud screen(kit::SceneKit& k, GameObject& canvas) {
    Hud h{};
    h.veil = &k.image(k.placed("Veil", canvas, "fullScreen"), k.colour("stealthVeil"));
    // The gauges and the stick in one group, which the results hide.
    GameObject& gauges = k.placed("Gauges", canvas, "fullScreen");
    h.expBar = &k.bar(gauges, "ExpBar", "expBar", "expFill");
    k.image(k.placed("ClockPlate", gauges, "clockPlate"), k.colour("hudPlate"), "panel");
    h.scoreText = &k.text(k.placed("ScoreText", gauges, "score"), "score", "0");
    h.uqdBar = &k.bar(gauges, "UniqueBar", "uniqueBar", "uniqueFill");
    counters(k, canvas, gauges, h);
    h.hud->hidden.push_back(&gauges);

    GameObject& stick = k.placed("Stick", gauges, "stick");
    k.image(stick, k.colour("stick"), "stick", true);
    k.image(k.placed("Knob", stick, "knob"), k.colour("knob"), "knob");
    stick.addComponent<Handler>();
    h.stick = &stick;

    h.redWindow = &k.image(k.placed("RedWindow", canvas, "fullScreen"), k.colour("redWindow"));

    GameObject& title = k.placed("Title", canvas, "title", false);
    k.text(title, "title", "Hordeline");
    title.addComponent<TimedOff>().seconds = 2.5f;
    h.title = &title;
    h.flash = &k.image(k.placed("Flash", canvas, "fullScreen"), k.colour("bigBangFlash"));
    return h;
}

namespace {

/// One card: child 0 its title, 1 its text, 2 its level, 3 the frame with the picture.
void card(kit::SceneKit& k, GameObject& card) {
    k.words(k.placed("Title", card, "cardTitle"), "cardTitle");
    k.text(k.placed("Explain", card, "cardExplain"), "cardExplain", "", engine::TextAlign::UpperCenter, k.bodyFont());
    k.text(k.placed("Level", card, "cardLevel"), "cardLevel", "lv1").color = k.colour("cardLevel");
    GameObject& frame = k.placed("Frame", card, "cardFrame");
    k.image(frame, k.colour("cardFrame"), "button");
    k.image(k.placed("Picture", frame, "cardPicture"), engine::Color::white());
}

/// A button under the cards that calls the run manager's `operation`; its label is written by OfferButtons.
OfferButtons::Face offerButton(kit::SceneKit& k, GameObject& panel, const char* name, const char* element,
                               InGameManager& ig, const char* operation) {
    GameObject& b = k.button(panel, name, element, "button", k.colour("offerButton"), ig, operation);
    OfferButtons::Face face;
    face.button = b.getComponent<engine::Button>();
    face.plate = b.getComponent<engine::Image>();
    face.label = &k.text(k.placed("Label", b, "offerLabel"), "offerButton", "");
    face.label->color = k.colour("offerButtonText");
    face.words = std::make_shared<TransString>(k.wording(element));
    return face;
}

}  // namespace

GameObject& cards(kit::SceneKit& k, GameObject& canvas, InGameManager& ig) {
    // Child 0 the panel's back, child 1 the three cards (then the reroll and the skip). Its local
    // position is set by the start sequence, parked off screen or shown.
    GameObject& panel = k.placed("Cards", canvas, "cards", false);
    k.image(k.placed("Back", panel, "fullScreen"), k.colour("cardPanel"), "panel", true);
    GameObject& list = k.placed("List", panel, "fullScreen");
    k.rows(list, "Card", "card", 3, [&](GameObject& c, int i) {
        k.image(c, k.colour("card"), "card", true);
        k.bind(c, ig, "sellectCard", engine::OpArg::integer(i));
        card(k, c);
    });
    auto& offer = panel.addComponent<OfferButtons>();
    offer.ig = &ig;
    offer.reroll = offerButton(k, panel, "Reroll", "reroll", ig, "reroll");
    offer.skip = offerButton(k, panel, "Skip", "skip", ig, "skip");
    offer.ready = k.colour("offerButton");
    offer.spent = k.colour("offerButtonSpent");
    return panel;
}

namespace {

GameObject& missions(kit::SceneKit& k, GameObject& canvas) {
    // Child 1 the list the start sequence picks one mission from.
    GameObject& panel = k.placed("Missions", canvas, "missions", false);
    k.image(k.placed("Back", panel, "fullScreen"), k.colour("missionPanel"), "panel");
    GameObject& list = k.placed("List", panel, "fullScreen");
    k.words(k.placed("TimeMission", list, "timeMission"), "mission", "survive");
    k.words(k.placed("KillMission", list, "killMission"), "mission", "slay");
    return panel;
}

GameObject& tutorial(kit::SceneKit& k, GameObject& canvas, InGameManager& ig) {
    GameObject& panel = k.panel(canvas, "Tutorial", "tutorialShade");
    GameObject& box = k.placed("Box", panel, "tutorialBox");
    k.image(box, k.colour("tutorialBox"), "panel");
    k.words(k.placed("Text", box, "tutorialText"), "tutorial", "tutorial");
    k.bind(panel, ig, "stopNFade", engine::OpArg::object(&panel));
    panel.addComponent<KeyClick>();
    return panel;
}

/// The results panel: the results screen fills it (scene/menu/ResultsPanel.cpp); its shade keeps presses off the field.
GameObject& gameOver(kit::SceneKit& k, GameObject& canvas) { return k.panel(canvas, "GameOver", "gameOverShade"); }

/// Pausing: a button at the top right, the panel over everything, Escape on a keyboard. The
/// button sits over every panel, in a corner of its own that the results hide.
GameObject& pause(kit::SceneKit& k, GameObject& canvas, InGameManager& ig, RunHud& hud) {
    GameObject& panel = k.panel(canvas, "Pause", "pauseShade");
    k.words(k.placed("Text", panel, "pausedText"), "paused", "paused");
    k.words(k.placed("Resume", panel, "resume"), "resume", "resume");
    GameObject& corner = k.placed("PauseCorner", canvas, "fullScreen");
    hud.hidden.push_back(&corner);
    k.image(k.placed("PausePlate", corner, "pauseButton"), k.colour("hudPlate"), "panel");   // reads over a crowd
    GameObject& button = k.placed("PauseButton", corner, "pauseButton");
    k.image(button, k.colour("pauseButton"), "pause", true);
    auto& control = button.addComponent<PauseControl>();
    control.ig = &ig;
    control.panel = &panel;
    button.addComponent<engine::Button>().addListener([&control] { control.toggle(); });
    panel.addComponent<engine::Button>().addListener([&control] { control.toggle(); });
    return panel;
}

}  // namespace

Panels panels(kit::SceneKit& k, GameObject& canvas, InGameManager& ig, RunHud& hud) {
    Panels p{};
    p.missions = &missions(k, canvas);
    p.tutorial = &tutorial(k, canvas, ig);
    p.gameOver = &gameOver(k, canvas);
    p.pause = &pause(k, canvas, ig, hud);
    hud.results = p.gameOver;
    return p;
}

}  // namespace RunScene::build_
