#pragma once
// The pause panel: its button, Escape, the bound pause key and a gamepad's start show it over a running run (stopNShow) and take
// it away again (stopNFade); losing the window's focus or minimising it shows it too. While it shows, the run stays paused, whatever a delayed call does.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}
class InGameManager;

class PauseControl : public engine::Component {
public:
    const char* typeName() const override { return "PauseControl"; }

    InGameManager* ig = nullptr;            // the run to pause
    engine::GameObject* panel = nullptr;    // the pause panel

    void toggle();                          // pause a running run, or resume the one it paused
    void update() override;                 // the pause keys toggle; focus loss pauses
};
