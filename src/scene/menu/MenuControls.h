#pragma once
// The keys and touches of the game around the run: a touch dot pulses at every press (in the
// menu and in the run); Escape (a phone's back key) or a gamepad's east button leaves the roster, the leaderboard and the
// settings back to the menu panel and does nothing else in the menu; Enter or Space on the
// results screen acts as its confirm button once that is shown. A page's back button asks the
// same of back(), and playing() tells it whether leaving now would lose a run.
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
    bool back();             // Escape in the menu: false when no panel was there to close
    bool playing() const;    // a run is under way (shown, and its results not yet)

private:
    void confirm();   // Enter or Space on the results
};
