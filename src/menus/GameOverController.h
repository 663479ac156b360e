#pragma once
// The results of a run, on the results panel: posts the survival time, books gold, best time
// and the hero's proficiency into the user's data, builds the panel line by line, saves, and
// offers the confirm button that fades back to the menu.
//
//   gameOver(ig)   log the time, submit it (never waited for), start showOver
//   showOver(ig)   music · gold and best time booked · backdrop fade · the time shrinks in · the
//                  rank typed out · best time · hero and proficiency (+100, eased per frame) ·
//                  kills · gold · confirm button, save, last row
//   Comfirm        the fade back to the menu, whose midpoint shows the menu's main panel
//
/// Rows `sloats` 0, 1 and 3 are shown in turn; row 2 never again after the start.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/sequence/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace online {
class OnlineServices;
}
class InGameManager;
class OutGameManager;
struct UserData;
class ScreenManager;

class GameOverController : public engine::Component {
public:
    const char* typeName() const override { return "GameOverController"; }

    engine::Text* stayTime = nullptr;              // survival time
    engine::Text* heroType = nullptr;              // the hero played, by its enumeration name
    engine::Image* proficiencyBar = nullptr;       // proficiency / 1000
    engine::Text* proficiency = nullptr;           // "<whole>/1000"
    engine::Text* gold = nullptr;                  // gold of the run
    engine::Text* estimate = nullptr;              // the rank
    engine::Text* bestScore = nullptr;             // best time, "MM : SS"
    engine::GameObject* comfirmBtn = nullptr;      // calls Comfirm
    std::vector<engine::GameObject*> sloats;       // the panel's rows; 0 to 3 are used
    OutGameManager* og = nullptr;
    engine::GameObject* proficiencyBundle = nullptr;   // hero, proficiency text and bar
    engine::GameObject* goldBundle = nullptr;      // the gold text
    engine::Text* kill = nullptr;                  // the kill count
    ScreenManager* sm = nullptr;                   // appear, and the cover of the fade back
    engine::GameObject* gp = nullptr;              // the backdrop; its image fades in
    online::OnlineServices* services = nullptr;    // where the time is submitted; set by the scene

    /// The rank of a survival time in seconds: text and colour, none from 840 s on.
    struct Rank {
        std::string text;
        engine::Color colour;
    };
    static std::optional<Rank> rankOf(float seconds);

    GameOverController();

    void gameOver(InGameManager& ig);
    engine::Routine showOver(InGameManager& ig);
    engine::Routine sizeDown(engine::GameObject* target);   // scale 14 down to 1 in 14 steps of 0.03 s
    void Comfirm(engine::GameObject* panel);                // the argument is not used
    engine::Routine fadeInE(engine::GameObject* fadePanel, engine::GameObject* showPanel);

    // What the dump reads
    bool isEasing() const { return !isStop; }
    float shownProficiency() const { return curProficiency; }
    float proficiencyTarget() const { return targetProficiency; }

    void update() override;                        // the proficiency easing

private:
    // The steps of showOver, in order
    void playMenuTune(const UserData& u);
    void bookTheRun(InGameManager& ig, UserData& u);
    engine::Routine darkenBackdrop();
    engine::Routine shrinkTheTimeIn(InGameManager& ig);
    engine::Routine typeTheRank(const InGameManager& ig);
    engine::Routine showBestTime(const UserData& u);
    engine::Routine showHeroAndProficiency(const InGameManager& ig, UserData& u);
    engine::Routine showKillsAndGold(const InGameManager& ig);
    void saveAndOfferTheWayOut(const UserData& u);

    void showProficiency();
    bool isStop = true;                            // the easing is frozen
    float targetProficiency = 0;
    float curProficiency = 0;
};
