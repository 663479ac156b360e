/*
 * Turns each frame's input into menu actions: update reads the presses and passes them to the
 * screen manager for a touch dot, to back or to confirm. Back and confirm each check first that
 * their own screen is visible, so the same keys do nothing here at other times.
 */
#include "scene/menu/MenuControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "menus/SettingsControls.h"

namespace {
bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

void MenuControls::update() {
    const engine::Input* input = world().system<engine::Input>();
    if (!input) return;
    if (sm && input->getMouseButtonDown()) sm->createDot();
    if (input->getKeyDown(engine::Key::Escape) || input->getKeyDown(engine::Key::PadEast)) back();
    if (input->getKeyDown(engine::Key::Enter) || input->getKeyDown(engine::Key::Space)) confirm();
}

void MenuControls::back() {
    if (!og || !shown(og->outGamePanel)) return;
    if (settings && settings->waiting()) return;   // that press gave up the wait for a key
    if (shown(og->settingPanel)) og->exitSetting();
    else if (shown(og->CharactorPanel) || shown(og->RankingPanel) || shown(og->UpgradePanel)) og->showPanel(og->MenuPanel);
}

void MenuControls::confirm() {
    if (!go || !shown(go->comfirmBtn)) return;
    // Clicking the button itself runs the operation it is bound to.
    if (auto* b = go->comfirmBtn->getComponent<engine::Button>()) b->click();
}
