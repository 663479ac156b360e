#pragma once
// The run manager: one run from GameStart to gameOver. It owns the field's pools, the run's
// copies of the monster kinds, the skills gained, experience and level, the score and the gold.
//
//   GameStart        resets the run, hands the hero its records, plays the 2.5 s start sequence
//   fixedUpdate      unless paused: TouchEvent, spawnMonster, spawnItem, infinityMap
//   lateUpdate       camera on the hero (z -10), lerpExp; also while paused
//
/// `isStop` pauses the whole run: every moving part of a run reads it first on its physics step.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/Aud.h"
#include "data/ItemData.h"
#include "data/PoolList.h"
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/sequence/Routine.h"
#include "run/Boosts.h"
#include "run/Evolutions.h"
#include "run/Score.h"

namespace engine {
class GameObject;
class Transform;
class Image;
class Text;
struct AudioClip;
struct Sprite;
class AnimatorController;
}  // namespace engine

class Bosses;
class DamageNumbers;
class Elites;
class GameOverController;
class PlayerController;

class InGameManager : public engine::Component {
public:
    const char* typeName() const override { return "InGameManager"; }

    // Pools and scene objects (set by the scene)
    engine::GameObject* bulPool = nullptr;            // bullets
    engine::GameObject* itemPool = nullptr;           // pickups
    engine::GameObject* hitParticlePool = nullptr;    // hit effects
    engine::GameObject* drawParticlePool = nullptr;   // jewel pickup effects
    engine::GameObject* dieParticlePool = nullptr;    // death effects
    engine::GameObject* slashPool = nullptr;          // slashes
    engine::GameObject* smallMonsterPool = nullptr;   // monsters by size
    engine::GameObject* MiddleMonsterPool = nullptr;
    engine::GameObject* bigMonsterPool = nullptr;
    engine::GameObject* spearPool = nullptr;          // archers' spears
    engine::GameObject* undeadPool = nullptr;         // undead allies
    engine::GameObject* hDrawParticlePool = nullptr;  // heart pickup effects
    engine::GameObject* hitAudioPool = nullptr;       // sound players (AudioController)
    engine::GameObject* playerOb = nullptr;           // the hero; children by the hero object layout

    // Lists built on creation, fixed for the whole game
    std::vector<engine::GameObject*> monsterObs;      // small, then middle, then big, then the bosses
    PoolList bulObs, itemObs;
    PoolList smMonsterObs, mdMonsterObs, bigMonsterObs;
    PoolList spearObs, undeadObs;
    PoolList hitAudioObs;

    // The run
    std::vector<MonsterData> monsterDatas;            // copies of the stage's kinds; `time` is the spawn clock
    std::vector<ItemData*> itemDatas;                 // the authored rows themselves; their clocks carry over
    std::vector<engine::Transform*> spawners;         // children of the hero's child 0
    static bool isStop;                               // the whole run is paused
    engine::GameObject* mapOb = nullptr;              // the map under the field
    float curExp = 0, maxExp = 0;                     // experience towards the next level, and needed
    int level = 0;                                    // level-ups picked in this run
    engine::Image* expBar = nullptr;                  // experience bar
    engine::GameObject* cardPool = nullptr;           // card panel; child 1 holds the three cards
    std::vector<engine::GameObject*> cards;
    PoolList hitParticles, dieParticles;
    PoolList drawParticles, hDrawParticles;
    /// Skills keep pointers to the copies they were set up with, so growing must not move them: a
    /// run reserves room for every row of the tables (a skill is gained once), and a level-up
    /// then allocates nothing.
    std::vector<AutoSkillData> asd;                   // automatic skills gained in this run
    std::vector<UpgradeSkillData> usd;                // upgrades gained in this run
    UniqueSKillData uqd;                              // the hero's unique skill, a copy
    PlayerController* pc = nullptr;                   // the hero controller on playerOb
    PoolList slashObs;
    engine::Text* scoreText = nullptr;                // run clock (or kills)
    engine::GameObject* missionPanel = nullptr;       // child 1 holds the missions
    Score score;
    std::vector<engine::GameObject*> missions;
    const engine::AudioClip* coinAud = nullptr;
    const engine::AudioClip* HitAud = nullptr;
    const engine::AudioClip* skillAud = nullptr;
    const engine::AudioClip* hurtAud = nullptr;
    /// By automatic skill number: the object a skill's own parts hang from, and the sound it
    /// plays at each use (null: the shared skill sound). Set by the scene.
    std::vector<engine::GameObject*> skillRoots;
    std::vector<const engine::AudioClip*> skillClips;
    std::vector<const engine::AudioClip*> pickupClips;   // by pickup type: its kind's sound; set by the scene
    Elites* elites = nullptr;                         // the elites and their chests; set by the scene
    /// The evolutions a chest granted in this run, in order, with the run clock at each.
    struct EvolutionGrant {
        AutoSkillData::Name form;
        float at;
    };
    std::vector<EvolutionGrant> evolved;
    Evolutions::Wording evolutionWords;               // the cards' evolution lines; set by the scene
    Bosses* bosses = nullptr;                         // the bosses of the run clock; set by the scene
    engine::GameObject* bossPool = nullptr;           // the bosses' bodies, one a row (run/Bosses)
    DamageNumbers* damageNumbers = nullptr;           // numbers where hits land; set by the scene
    engine::GameObject* tutorialPanel = nullptr;      // shown at run start while the tutorial is not done
    bool canFind = true;                              // monsters can find the hero (stealth clears it)
    engine::GameObject* gameOverPanel = nullptr;      // results panel
    engine::GameObject* title = nullptr;              // shown at run start; switches itself off
    GameOverController* go = nullptr;                 // the results screen
    float obtainGold = 0;                             // gold collected in this run
    RunBoosts boosts;                                 // the lasting upgrades' part of this run
    float targetExp = 0;                              // where the experience bar eases to
    /// Resolves a look record's sprite name (cards' pictures, pickups); set by the scene.
    std::function<const engine::Sprite*(const std::string&)> findSprite;
    /// Resolves a look record's animation controller name (`rc`) for the units the run sets up
    /// (hero, monsters, pickups, allies); set by the scene. Null for an unknown name.
    std::function<const engine::AnimatorController*(const std::string&)> findController;

    InGameManager();

    // Run lifecycle
    void GameStart(int stageNum, const HeroData& hd);  // starts a run with the authored hero record
    void gameOver();                                  // pause, show the results panel, hand the run to `go`
    void getGold(float gold);                         // obtainGold += gold (x the gold upgrade)
    /// A fall the run's revivals catch: one is used and the hero stands up at half its hit points.
    bool revive();
    void aud(Aud::Name name);                         // a sound effect from the sound players
    void play(const engine::AudioClip* clip, float volume);   // any clip, from the same players
    engine::GameObject* skillRoot(AutoSkillData::Name name) const;        // null when the skill has none
    const engine::AudioClip* skillClip(AutoSkillData::Name name) const;   // null: the shared skill sound
    const engine::AudioClip* pickupClip(ItemData::Type type) const;       // null when the kind has none
    void stopNShow(engine::GameObject* panel);        // pause, show panel
    void stopNFade(engine::GameObject* panel);        // resume, hide panel
    void dontstop();                                  // resume
    void clearScene();                                // clear the field for a new run
    void updateRanking();                             // nothing to do in a run
    void TouchEvent();                                // a press left of x 900 moves the stick base
    int getStageNum() const { return stageNum; }

    // Spawning and the endless map (physics step, in this order)
    void spawnMonster();
    void spawnItem();
    void infinityMap();

    // Experience and cards
    void getExp(float giveExp);                       // x (addictiveExp + 1); refused while an offer is due
    void lerpExp();                                   // the bar closes a tenth of the gap per frame
    void showCards();                                 // pause and offer three cards
    /// Pick card n (0, 1, 2) of the open offer; without one (or a second time) it does nothing.
    /// Experience left over that still fills the bar opens the next offer a second after resuming.
    void sellectCard(int n);
    engine::Routine cardSpin(int n);                  // turns the picked card, then hides the panel
    /// A chest's reward: the skill of the lowest level below its top goes up one, as a card of it
    /// would raise it; an evolved form has no level to rise. Null when no skill can rise.
    const AutoSkillData* raiseLowestSkill();
    /// A skill newly gained from its authored row: its run copy (in `place`, a copy it replaces,
    /// else appended), handed to its kind, ready on the first running step.
    AutoSkillData& gainSkill(const AutoSkillData& row, AutoSkillData* place = nullptr);
    const std::vector<SkillData*>& offeredSkills() const { return cardSkills; }
    bool isOfferOpen() const { return offerOpen_; }   // cards shown and not yet picked
    /// The real candidates the open offer did not draw (no rest card among them).
    const std::vector<SkillData*>& undrawnSkills() const { return candidates_; }

    // Rerolling and skipping the offer: the run's counts are `boosts.rerolls` and `boosts.skips`.
    /// Draws the open offer again by the offer's rules, cards it did not show first; uses one
    /// reroll. False, changing nothing, without an open offer or with no reroll left.
    bool reroll();
    /// Passes the open offer without a card: the level is reached all the same, the run is paid
    /// skipGold() (through the gold upgrade, as any gold) and resumes as after a pick; uses one
    /// skip. False, changing nothing, without an open offer or with no skip left.
    bool skip();
    static constexpr float kSkipGoldPerLevel = 10;   // a skip pays this for every level reached
    float skipGold() const { return kSkipGoldPerLevel * static_cast<float>(level + 1); }
    /// What a reroll or a skip did, in the order pressed; presses refused are only counted.
    struct OfferPress {
        bool skip = false;                            // else a reroll
        int level = 0;                                // the level-up it was pressed on (level before it)
        float gold = 0;                               // a skip's pay, before the gold upgrade
        std::array<const SkillData*, 3> drawn{};      // a reroll's new cards (null past the offer's)
    };
    const std::vector<OfferPress>& offerPresses() const { return presses_; }
    int refusedPresses() const { return refused_; }

    // Missions and score
    void sellectMission();                            // time mission; starts the run clock, resumes
    void updateScore();                               // one tick of the run clock
    engine::Routine missionSpin(int n);               // turns mission n, then hides the panel

    // Component hooks
    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    engine::Routine startSequence();
    engine::Routine spin(engine::GameObject* card, engine::GameObject* panel);
    void raiseSkill(AutoSkillData& owned);            // the next level of a skill gained
    /// Draws three different cards into cardSkills: rest cards only fill what the real candidates
    /// cannot; with `avoidShown`, the cards on offer now come only after every other candidate.
    void drawOffer(bool avoidShown);
    void showOfferFaces();                            // the cards' titles, texts, levels and pictures
    void levelUp();                                   // the level a pick or a skip reaches; the next offer when due
    void setCard(engine::GameObject& card, const SkillData& s, const std::string& text, const std::string& label,
                 const engine::Sprite* picture);

    int stageNum = 0;
    std::vector<SkillData*> cardSkills;               // the authored records on offer, in card order
    std::vector<SkillData*> candidates_;              // showCards' scratch
    std::vector<SkillData*> rests_;                   // showCards' scratch: the rest cards
    std::string cardText_;                            // showCards' scratch
    std::vector<SkillData*> shown_;                   // reroll's scratch: the cards it replaces
    std::vector<OfferPress> presses_;                 // room for every press a run's counts allow
    int refused_ = 0;
    engine::RoutineHandle starting_;                  // the start sequence while it plays
    bool offerOpen_ = false;                          // an offer is shown and not yet picked
    float goldCarry_ = 0;                             // getGold's part of a coin not paid yet
};
