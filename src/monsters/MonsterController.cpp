#include "monsters/MonsterController.h"

#include <cmath>

#include "data/Settings.h"
#include "data/Pool.h"
#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/physics/Contact.h"
#include "hero/Animation.h"
#include "hero/PlayerController.h"
#include "monsters/SpearController.h"
#include "run/Bosses.h"
#include "run/DamageNumbers.h"
#include "run/Elites.h"
#include "run/InGameManager.h"

namespace {
// Takes a pooled effect, switches it on and puts it where the monster stands.
void playEffectAt(const PoolList& pool, engine::Vector3 at) {
    engine::GameObject* fx = Pool::getRest(pool);
    if (!fx) return;
    fx->setActive(true);
    fx->transform().setPosition(at);
}
}  // namespace

void MonsterController::awake() {
    ani = findAnimator(gameObject());
    sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void MonsterController::setting(InGameManager* ig_, const MonsterData& md_, const engine::AnimatorController* rc) {
    ig = ig_;
    md = md_;
    pace = 1;
    // A pooled object that left by outScreen keeps its flip and tint: a new monster starts clean.
    curFlipX = flipX = Fliping::X::Right;
    if (turnRedE) stopRoutine(turnRedE);   // an ally taken over while still flashing
    turnRedE = {};
    if (ig && ig->elites) ig->elites->forget(gameObject());   // an elite's object, back as a plain monster
    tint = engine::Color::white();
    if (sr) {
        sr->flipX = false;
        sr->color = engine::Color::white();
    }
    setAnimatorController(ani, rc);
    target = ig && ig->playerOb ? &ig->playerOb->transform() : nullptr;
    putAwaySpears();
}

void MonsterController::putAwaySpears() {
    if (!ig || !ig->spearPool) return;
    // Counts down because putAway moves the spear to another parent: going up from 0, the removal
    // of child 0 would shift child 1 into its place and the loop would skip it.
    for (std::size_t i = gameObject().childCount(); i-- > 0;)
        if (auto* spear = gameObject().getChild(i).getComponent<SpearController>()) {
            spear->ig = ig;
            spear->putAway();
        }
}

void MonsterController::getDamage(const UnitData& ud) {
    if (InGameManager::isStop) return;
    md.hp -= ud.ad;
    showHit(ud.ad);
    damaged(ud);
}

void MonsterController::getSkillDamage(const UnitData& ud, const SkillData& sd) {
    if (InGameManager::isStop) return;
    md.hp -= ud.ad * sd.adRate;
    showHit(ud.ad * sd.adRate);
    damaged(ud);
}

void MonsterController::showHit(float amount) {
    if (!ig || !ig->damageNumbers || !currentSettings().damageNumbers) return;
    // Over the head: half the pool's size above the middle.
    const engine::Vector3 at = transform().position() + engine::Vector3{0, 0.5f * transform().localScale().y, 0};
    ig->damageNumbers->hit(this, at, amount, false);
}

void MonsterController::damaged(const UnitData& /*ud*/) {
    if (md.hp > 0) {
        // Hit again in the frame its flash started: that flash is where a new one would be, and
        // a new one would hold a second sequence until the frame ends.
        const std::uint64_t frame = world().time().frameCount;
        if (!(turnRedE && turnRedFrame == frame && world().scheduler().isRunning(turnRedE))) {
            if (turnRedE) stopRoutine(turnRedE);
            turnRedE = startRoutine(turnRed());
            turnRedFrame = frame;
        }
        if (ig) playEffectAt(ig->hitParticles, transform().position());
        return;
    }
    // Death: pay, count, leave the object clean for its next use.
    if (ig && ig->elites) ig->elites->died(gameObject());
    if (ig && ig->bosses) ig->bosses->died(gameObject());
    if (ig) {
        ig->getExp(md.giveExp);
        ig->score.upKill();
        ig->getGold(md.giveGold);
        if (ig->score.type == Score::Type::Kill && ig->scoreText) ig->scoreText->text = ig->score.getKillText();
    }
    if (sr) sr->flipX = false;
    if (ig) playEffectAt(ig->dieParticles, transform().position());
    if (turnRedE) {
        stopRoutine(turnRedE);
        turnRedE = {};
    }
    if (sr) sr->color = engine::Color::white();
    gameObject().setActive(false);
}

engine::Routine MonsterController::turnRed() {
    engine::Color c = tint;
    // Damage flashes turned down in the settings scale the dip; the timing stays.
    const float scale = currentSettings().damageFlashScale() * flashDepth;
    for (int i = 0; i < 10; ++i) {
        const float d = (i < 5 ? -0.15f : 0.15f) * scale;
        c.g += d;
        c.b += d;
        if (sr) sr->color = c;
        co_await YieldInstructionCache::WaitForSeconds(0.03f);
    }
    if (sr) sr->color = tint;   // exactly: the steps' sums drift a little
    turnRedE = {};
}

void MonsterController::outScreen() {
    if (target) leaveIfFar(transform().position(), target->position());
}

void MonsterController::Flip() {
    if (target) faceTowards(target->position().x, transform().position().x);
}

void MonsterController::showFacing() {
    if (sr) sr->flipX = curFlipX == Fliping::X::Left;
    flipX = curFlipX;
}

// Hands over this monster's own record as the attack values; contacts with other tags do nothing.
void MonsterController::hurtByTouch(const engine::Contact& contact) {
    if (contact.compareTag("player")) {
        if (auto* pc = contact.otherObject->getComponent<PlayerController>()) pc->getDamage(md);
    } else if (contact.compareTag("creature")) {
        if (auto* ally = contact.otherObject->getComponent<MonsterController>()) ally->getDamage(md);
    }
}
