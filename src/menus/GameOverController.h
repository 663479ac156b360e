#pragma once
// The results of a run, on the results panel: books gold, best time and the hero's proficiency
// into the user's data and saves them at once, posts the best time, builds the panel line by
// line, saves again, and offers the confirm button that fades back to the menu.
//
//   gameOver(ig)   start showOver (which books and saves at once), log the time, post the saved
//                  best (never waited for)
//   showOver(ig)   music · gold, best time and proficiency (+100) booked and saved · backdrop
//                  fade · the time shrinks in · the rank typed out · best time · hero and
//                  proficiency (eased per frame from the old value) · kills · gold · confirm
//                  button, save again, last row
//   Comfirm        the fade back to the menu, whose midpoint shows the menu's main panel
//
/// Rows `sloats` 0, 1 and 3 are shown in turn; row 2 never again after the start.
#include <optional>
#include <string>
#include <vector>

#include "data/UnitData.h"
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
struct UserData;
class OutGameManager;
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
    static constexpr float kArrival = 0.5f;        // this close, the easing ends on its target

private:
    // The steps of showOver, in order
    void playMenuTune(const UserData& u);
    float bookTheRun(InGameManager& ig, UserData& u, HeroData::Name played);
    engine::Routine darkenBackdrop();
    engine::Routine shrinkTheTimeIn(InGameManager& ig);
    engine::Routine typeTheRank(const InGameManager& ig);
    engine::Routine showBestTime(const UserData& u);
    engine::Routine showHeroAndProficiency(UserData& u, HeroData::Name played, float before);
    engine::Routine showKillsAndGold(const InGameManager& ig);
    void saveAndOfferTheWayOut(const UserData& u);

    /// Gold, best time and the played hero's +100 into `u`; returns that hero's proficiency
    /// before (0 for a hero without a saver, which gains none).
    static float book(UserData& u, const InGameManager& ig, HeroData::Name played);
    void showProficiency();
    bool isStop = true;                            // the easing is frozen
    float targetProficiency = 0;
    float curProficiency = 0;
};
