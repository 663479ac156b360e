#pragma once
// The hero of a run: its two records, damage behind a shared cool-down, healing, the hit-point
// bar and red flash, the basic attack and the unique skill's charge. Lives on the hero object
// (tag "player") for the whole game; each run hands it fresh records through setting().
//
// Hero object layout, by child index: 0 spawn points, 1 fire position, 2 unused, 3 rush particle,
// 4 blade ring, 5 fire explosion, 6 sting pivot, 7 hit-point bar holder (its child 1: the bar).
#include "data/Pool.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"

namespace engine {
class Input;
class Animator;
class AnimatorController;
class Image;
class Transform;
}
class InGameManager;
class JoyStick;

class PlayerController : public engine::Component {
public:
    const char* typeName() const override { return "PlayerController"; }

    InGameManager* ig = nullptr;              // set by setting()
    /// Bullets and skills keep a pointer to this very record, so a stat raised by a card counts
    /// at once for everything in flight. It is a member, never replaced: setting() assigns into it.
    HeroData curHd;
    HeroData maxHd;                           // full values; only hp is read after setting()
    engine::Transform* firePos = nullptr;     // hero child 1, taken on creation
    engine::Animator* ani = nullptr;          // the hero's animation component (scene)
    JoyStick* js = nullptr;                   // on the same object, taken on creation
    engine::Transform* handler = nullptr;     // the stick base (scene); the run moves it under a press
    engine::Image* hpBar = nullptr;           // image on child 1 of hero child 7, taken on creation
    float dCool = 0.2f;                       // damage cool-down, seconds
    static constexpr int kHitBuzzMs = 40;     // a phone's buzz at a hit: felt, not a rattle
    float dTime = 0;                          // running seconds since the last accepted hit
    engine::Image* redWindow = nullptr;       // the red overlay (scene)
    engine::RoutineHandle turningRed;         // the red flash running now
    engine::Image* uqdBar = nullptr;          // the unique skill's charge bar (scene)
    int rushes = 0;                           // rush sequences running now
    int stealths = 0;                         // stealth sequences running now
    int uniqueUses = 0;                       // unique skills set off in this game, for the looks that answer them

    PlayerController();                       // publishes the unique skill's operations (buttons, scripts)

    // Called by the run
    void setting(InGameManager* ig, const HeroData& hd, const engine::AnimatorController* rc);   // once per run; rc: animation controller
    void getDamage(const UnitData& ud);       // a hit; refused while paused or inside the cool-down
    /// A blow the hero saw coming (a boss's strike): not held back by the cool-down a touch left.
    void getStruck(const UnitData& ud);
    void getHp(float hp);                     // healing, capped at maxHd.hp; no pause check
    engine::Routine turnRed();                // the red flash: overlay alpha up to 0.2 and back
    void uniqueSkillUpdate();                 // the charge bar follows the charge (each step, and at a run's start)

    // Unique skill (a UI control may call useUniqueSkill at any time, also while paused)
    void useUniqueSkill();                    // fires the charged skill, if charged
    void bigBang();                           // every automatic skill ready at once
    void ressurrection();                     // raises an undead ally near the hero
    engine::Routine rush();                   // double speed for the skill's duration
    engine::Routine stealth();                // unseen for the skill's duration
    Pool::Scratch& aimScratch() { return aim_; }   // target lists for a skill's volley, kept warm

    void awake() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    // Automatic skills (hero/skills/PlayerAutoSkill.cpp)
    void useAutoSkill();                      // every granted skill's clock; fires the ready ones
    void putSkillsAway();                     // a new run: the last run's skills stop and forget their records

    void shot();                              // the basic attack's volley step
    static bool skillPressed(const engine::Input& input);   // the bound skill key or the pad's south button

    int runs_ = 0;                            // setting() calls: a rush from an earlier run leaves this one's speed alone
    Pool::Scratch aim_;                       // target lists of volleys and slashes, kept warm
};
