#pragma once
// The pause panel's key: Escape shows the panel and pauses a running run, and takes it away
// again. The panel's own button does the same by pointer (stopNShow / stopNFade).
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
    void update() override;                 // Escape toggles
};
