#pragma once
// What every monster does, whatever its kind: its own record, plain and skill hits, the red
// flash, paying experience, gold and a kill on death, facing the hero and leaving play when
// too far from it. The kinds derive from it and run the physics step.
#include <cmath>
#include <cstdint>

#include "data/Fliping.h"
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class AnimatorController;
class SpriteRenderer;
class Transform;
}
class InGameManager;

class MonsterController : public engine::Component {
public:
    const char* typeName() const override { return "MonsterController"; }

    // What a step of thousands of monsters reads comes first, together (each monster is in
    // memory of its own): the manager, the hero, the facing, then the record with the speed.
    InGameManager* ig = nullptr;              // set by setting()
    engine::Transform* target = nullptr;      // the hero's transform, set by setting()
    float pace = 1;                           // the share of its speed it walks at (a slowing aura)
    Fliping::X curFlipX = Fliping::X::Right;  // facing worked out by the latest Flip
    Fliping::X flipX = Fliping::X::Right;     // facing the sprite shows
    engine::SpriteRenderer* sr = nullptr;     // taken on creation
    MonsterData md;                           // this monster's own record; hp falls with each hit
    engine::Animator* ani = nullptr;          // taken on creation
    engine::RoutineHandle turnRedE;           // the red flash running now
    std::uint64_t turnRedFrame = 0;           // the frame it started in
    engine::Color tint = engine::Color::white();   // the colour between flashes (an elite's gold)
    float flashDepth = 1;                     // how far a hit's flash dips (a boss, hit all the time, less)

    /// Takes the record and the look (rc: animation controller) and starts unflipped and untinted.
    void setting(InGameManager* ig, const MonsterData& md, const engine::AnimatorController* rc);
    virtual void addictiveSetting() {}        // the kind's own set-up, right after setting()

    void getDamage(const UnitData& ud);                         // a plain hit of ud.ad
    void getSkillDamage(const UnitData& ud, const SkillData& sd);   // ud.ad x sd.adRate
    void damaged(const UnitData& ud);         // flash and hit particle, or death
    engine::Routine turnRed();                // 0.3 s: to red and back to white
    void outScreen();                         // off when more than 12 across or 10 up from the hero
    void Flip();                              // face the hero; touches the sprite only on a turn

    void awake() override;

protected:
    /// Spears held or in flight when this object left play (its archer died or strayed) are still
    /// its children: every set-up puts them back in their pool, whatever kind comes next.
    void putAwaySpears();
    void showHit(float amount);   // a damage number over the head (when the setting shows them)
    /// The hot path of a crowd: the kinds read both positions once per step and hand them here.
    // Inline: the crowd's step runs both; only a turn or a leave goes further.
    void faceTowards(float heroX, float selfX) {                    // Flip, given the two x
        curFlipX = heroX < selfX ? Fliping::X::Left : Fliping::X::Right;   // equal x faces right
        if (curFlipX != flipX) showFacing();
    }
    void leaveIfFar(engine::Vector3 self, engine::Vector3 hero) {   // outScreen, given both positions
        if (std::fabs(self.x - hero.x) > 12 || std::fabs(self.y - hero.y) > 10) gameObject().setActive(false);
    }
    /// Followers and archers hurt by touch: the hero (behind its own cool-down) or an undead
    /// ally (on every step of contact). Called from their collision stay.
    void hurtByTouch(const engine::Contact& contact);

private:
    void showFacing();   // the sprite turns to curFlipX
};
