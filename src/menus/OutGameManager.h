#pragma once
// The menu side of the game, everything outside a run; one instance for the whole game, on the
// object that carries the music source.
//
//   creation        sign-in, the panel set, the marker's pulse, the loading cover, the menu music;
//                   "forInovoke" in 2 s: cover off, settings on the first four launches, gold, the
//                   stored hero chosen again
//   touchCard(n)    1 roster, 2 leaderboard: the card turns, then its panel; 3: GameStart and the
//                   fade from the menu to the run
//   roster          sellectCharactor (choose, buy or receive the shown hero; always saves),
//                   updateCharactorPanel, onCharactor, getHeroInfo(n)
//   settings        enterSetting, exitSetting (saves), changeLanguage(n), MusicUpdate
//   upgrades        touchUpgrades: card 4 turns, then the upgrades panel (UpgradeShop)
//   mastery         every 1,000 proficiency of a hero: on its slot and in its info
//
/// `panels` (MenuPanel, CharactorPanel, modeSelPanel, inGamePanel, RankingPanel) are mutually
/// exclusive through showPanel, which hides UpgradePanel with them; the settings panel and the
/// loading cover lie over them.
#include <functional>
#include <string>
#include <vector>

#include "data/TransString.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/sequence/Routine.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
struct AudioClip;
struct Sprite;
}  // namespace engine
class InGameManager;
class Login;
class Ranking;
class ScreenManager;

class OutGameManager : public engine::Component {
public:
    const char* typeName() const override { return "OutGameManager"; }

    engine::GameObject* gold = nullptr;             // the first text at or under it shows the gold
    engine::GameObject* emerald = nullptr;          // a second currency display; read by nothing
    engine::GameObject* MenuPanel = nullptr;        // the menu cards
    engine::GameObject* CharactorPanel = nullptr;   // the hero roster
    engine::GameObject* infoBundle = nullptr;       // the hero-info widgets; shaken by infosShake
    engine::GameObject* modeSelPanel = nullptr;     // a member of the panel set, nothing more
    engine::GameObject* inGamePanel = nullptr;      // the run's user interface
    engine::GameObject* outGamePanel = nullptr;     // the whole menu user interface
    engine::GameObject* RankingPanel = nullptr;     // the leaderboard
    InGameManager* ig = nullptr;
    Login* login = nullptr;
    Ranking* ranking = nullptr;                     // read by no operation here
    std::vector<engine::GameObject*> heroSloats;    // roster slots, at the index of HeroData::Name
    std::vector<engine::Text*> statTexts;           // 0 ad, 1 reload, 2 armor, 3 hp, 4 speed; 5 anchors the bar
    engine::Text* skillNameText = nullptr;
    engine::Text* HeroNameText = nullptr;
    engine::Text* explainText = nullptr;
    engine::Text* musicOnText = nullptr;            // what the switch does next: "Off" while music plays
    engine::GameObject* sellectedLineOb = nullptr;  // the marker over the slot whose info is shown
    engine::GameObject* sellectedSloat = nullptr;   // the slot whose info is shown
    std::vector<engine::GameObject*> panels;        // built on creation
    std::vector<engine::GameObject*> cards;         // at the index of the card number (1 roster, 2 leaderboard, 3 start)
    ScreenManager* sm = nullptr;
    engine::GameObject* sellectBtn = nullptr;       // label text (TransText) on it or under it; child 1 the price icon
    const engine::Sprite* goldSprite = nullptr;
    const engine::AudioClip* outGameAc = nullptr;   // menu music
    const engine::AudioClip* inGameAc = nullptr;    // run music
    engine::AudioSource* As = nullptr;              // taken on creation from the manager's own object
    HeroData::Name sellectedHeroName = HeroData::Name::Warrior;   // the hero of the next run
    engine::GameObject* loadingPanel = nullptr;     // the cover of the first two seconds
    engine::GameObject* settingPanel = nullptr;     // an overlay, not in the panel set
    engine::GameObject* UpgradePanel = nullptr;     // the lasting upgrades; hidden by showPanel like the set
    std::vector<engine::Text*> masteryTexts;        // on each roster slot, at the index of HeroData::Name
    engine::Text* masteryText = nullptr;            // hero info: the mastery level
    engine::Text* masteryBonusText = nullptr;       // hero info: what the level gives, and the next
    /// "{}" for the level; for what each level gives; for the proficiency the next level wants
    /// (set by the scene).
    std::shared_ptr<TransString> masteryWords, masteryEachWords, masteryNextWords, masteryTopWords;
    engine::Text* evolutionsText = nullptr;         // hero info: what each weapon evolves with
    std::shared_ptr<TransString> evolutionsWords;   // its heading (set by the scene)
    /// Resolves a look record's sprite name (portraits, the roster card); set by the scene.
    std::function<const engine::Sprite*(const std::string&)> findSprite;

    OutGameManager();

    // Menu
    void forInovoke();
    void showPanel(engine::GameObject* panel);      // every member of the set off, then `panel` on
    void touchCard(int n);
    engine::Routine cardSpin(engine::GameObject* panel, int n);
    void GameStart();                               // the chosen hero and the stored stage; run music
    void updateGold();
    engine::Routine sellectWave();
    engine::Routine infosShake();

    // Roster and hero info
    void sellectCharactor();
    void updateCharactorPanel();
    void onCharactor();
    void getHeroInfo(int n);
    void touchUpgrades();                           // card 4 turns, then the upgrades panel

    // Settings, language and music
    void MusicUpdate();
    void enterSetting();
    void exitSetting();
    void changeLanguage(int n);

    // What the dump reads
    const HeroData* shownHero() const { return hd; }
    int shownHeroNum() const { return heroNum; }

    void awake() override;

private:
    void showMastery();                             // slots' levels and the shown hero's
    const HeroData* hd = nullptr;                   // the authored record whose info is shown
    int heroNum = 0;                                // the roster index whose info is shown
};
