#include "scene/PauseControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "run/InGameManager.h"

void PauseControl::toggle() {
    if (!ig || !panel) return;
    if (panel->activeSelf())
        ig->stopNFade(panel);
    else if (!InGameManager::isStop)   // never over an offer, the tutorial or the end of the run
        ig->stopNShow(panel);
}

void PauseControl::update() {
    auto* input = world().system<engine::Input>();
    if (input && input->getKeyDown(engine::Key::Escape)) toggle();
}
