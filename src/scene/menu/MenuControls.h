#pragma once
// The keys and touches of the game around the run: a touch dot pulses at every press (in the
// menu and in the run); Escape (a phone's back key) or a gamepad's east button leaves the roster, the leaderboard and the
// settings back to the menu panel and does nothing else in the menu; Enter or Space on the
// results screen acts as its confirm button once that is shown.
#include "engine/core/Component.h"

class GameOverController;
class OutGameManager;
class ScreenManager;
class SettingsControls;

class MenuControls : public engine::Component {
public:
    const char* typeName() const override { return "MenuControls"; }

    OutGameManager* og = nullptr;
    GameOverController* go = nullptr;
    ScreenManager* sm = nullptr;
    SettingsControls* settings = nullptr;   // the settings panel's rows

    void update() override;

private:
    void back();      // Escape in the menu
    void confirm();   // Enter or Space on the results
};
