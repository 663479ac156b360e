#include "scene/run/PauseControl.h"

#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "run/InGameManager.h"

void PauseControl::toggle() {
    if (!ig || !panel) return;
    if (panel->activeSelf()) {
        // An offer that opened while paused keeps the run paused until its pick.
        if (ig->isOfferOpen())
            panel->setActive(false);
        else
            ig->stopNFade(panel);
    } else if (!InGameManager::isStop) {   // never over an offer, the tutorial or the end of the run
        ig->stopNShow(panel);
    }
}

void PauseControl::update() {
    if (!ig || !panel) return;
    // A pick made just before the pause resumes the run a second later; the panel still holds it.
    if (panel->activeSelf() && !InGameManager::isStop) ig->stopNShow(panel);
    auto* input = world().system<engine::Input>();
    if (!input) return;
    const engine::Key bound = currentSettings().key(Settings::Action::Pause);
    if (input->getKeyDown(engine::Key::Escape) || input->getKeyDown(bound) || input->getKeyDown(engine::Key::PadStart))
        toggle();
    // A player who looks away (another window, a minimised game, a phone call) comes back to a paused run.
    if (input->lostFocus() && !panel->activeSelf()) toggle();
}
