/*
 * Clicks the Button on its own object in the update where Space or Enter goes down; without an
 * Input system or a Button nothing happens.
 */
#include "scene/run/KeyClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

void KeyClick::update() {
    auto* input = world().system<engine::Input>();
    if (!input || !(input->getKeyDown(engine::Key::Space) || input->getKeyDown(engine::Key::Enter))) return;
    if (auto* button = gameObject().getComponent<engine::Button>()) button->click();
}
