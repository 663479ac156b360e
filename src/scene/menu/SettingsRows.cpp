// The settings panel's own rows: the volumes, the calmer effects, the buzz at a hit, damage numbers, (in the page)
// full screen in the menu and the keys of one's own, each a small builder of its own;
// SettingsControls answers their buttons.
#include "engine/ui/Text.h"
#include "menus/SettingsControls.h"
#include "scene/menu/MenuBuild.h"

namespace MenuScene::build_ {

namespace {

/// A row's label at its left, in the section's text `words`.
void rowLabel(kit::SceneKit& k, GameObject& row, std::string_view words) {
    k.words(k.placed("Label", row, "rowLabel"), "infoLine", words).alignment = engine::TextAlign::MiddleLeft;
}

/// A small button with fixed wording ("-", "+").
void stepButton(kit::SceneKit& k, GameObject& row, const char* element, SettingsControls& c, const char* operation,
                int volume, const char* label) {
    GameObject& b = k.button(row, element, element, "button", k.colour("menuButton"), c, operation,
                             engine::OpArg::integer(volume));
    k.text(k.placed("Label", b, "buttonLabel"), "menuButton", label).color = k.colour("menuButtonText");
}

/// Under a switch: one label per state, all but the current one hidden. Made shown, so that each
/// joins the language's texts the first time the panel opens, before its state first comes up.
GameObject& stateLabel(kit::SceneKit& k, GameObject& button, std::string_view words) {
    GameObject& o = k.placed(std::string(words), button, "buttonLabel");
    k.words(o, "menuButton", words).color = k.colour("menuButtonText");
    return o;
}

/// A row with an on/off switch: its label, and the switch's "Off" and "On".
std::array<GameObject*, 2> switchRow(kit::SceneKit& k, GameObject& box, const char* name, const char* element,
                                     std::string_view words, SettingsControls& c, const char* operation) {
    GameObject& row = k.placed(name, box, element);
    rowLabel(k, row, words);
    GameObject& b = k.button(row, "Switch", "rowSwitch", "button", k.colour("menuButton"), c, operation);
    return {&stateLabel(k, b, "off"), &stateLabel(k, b, "on")};
}

/// Only the page asks for full screen by itself (at a run's first touch), so only it can leave it.
constexpr bool kPageFullScreen =
#ifdef __EMSCRIPTEN__
    true;
#else
    false;
#endif

}  // namespace

void volumeRows(kit::SceneKit& k, GameObject& box, SettingsControls& c) {
    static constexpr std::array<const char*, 3> kWords{"masterVolume", "musicVolume", "effectsVolume"};
    k.rows(box, "Volume", "volumeRow", 3, [&](GameObject& row, int i) {
        rowLabel(k, row, kWords[i]);
        stepButton(k, row, "volumeDown", c, "volumeDown", i, "-");
        c.volumeTexts[i] = &k.text(k.placed("Value", row, "volumeValue"), "infoLine", "100%");
        stepButton(k, row, "volumeUp", c, "volumeUp", i, "+");
    });
}

void calmRows(kit::SceneKit& k, GameObject& box, SettingsControls& c) {
    c.calmMarks = switchRow(k, box, "Calm", "calmRow", "calmEffects", c, "toggleCalm");

    GameObject& flashes = k.placed("DamageFlashes", box, "flashRow");
    rowLabel(k, flashes, "damageFlashes");
    GameObject& flashSwitch =
        k.button(flashes, "Switch", "rowSwitch", "button", k.colour("menuButton"), c, "cycleDamageFlashes");
    c.flashMarks = {&stateLabel(k, flashSwitch, "full"), &stateLabel(k, flashSwitch, "low"),
                    &stateLabel(k, flashSwitch, "off")};
    c.vibrationMarks = switchRow(k, box, "Vibration", "vibrationRow", "vibration", c, "toggleVibration");
    c.damageNumberMarks =
        switchRow(k, box, "DamageNumbers", "damageNumbersRow", "damageNumbers", c, "toggleDamageNumbers");
    if (kPageFullScreen)
        c.leaveFullScreenMarks =
            switchRow(k, box, "LeaveFullScreen", "leaveFullScreenRow", "leaveFullScreen", c, "toggleLeaveFullScreen");
}

void keyRows(kit::SceneKit& k, GameObject& box, SettingsControls& c) {
    k.words(k.placed("Keys", box, "keysLabel"), "infoLine", "keys").alignment = engine::TextAlign::MiddleLeft;
    k.rows(box, "Key", "keyRow", Settings::kActions, [&](GameObject& row, int i) {
        rowLabel(k, row, Settings::actionName(static_cast<Settings::Action>(i)));
        GameObject& b = k.button(row, "Key", "keyButton", "button", k.colour("menuButton"), c, "rebind",
                                 engine::OpArg::integer(i));
        engine::Text& name = k.text(k.placed("Name", b, "buttonLabel"), "menuButton", "");
        name.color = k.colour("menuButtonText");
        c.keyTexts[i] = &name;
        c.waitMarks[i] = &stateLabel(k, b, "pressKey");
    });
}

SettingsControls& desktopSettings(kit::SceneKit& k, GameObject& box) {
    auto& c = box.addComponent<SettingsControls>();
    volumeRows(k, box, c);
    calmRows(k, box, c);
    keyRows(k, box, c);
    return c;
}

}  // namespace MenuScene::build_
