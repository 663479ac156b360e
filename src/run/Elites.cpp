/*
 * Turns a monster elite at intervals of the run clock, undoes it when the monster dies or is
 * reused, and runs the chests. fixedUpdate counts the clock and hands the pick of farthestInView
 * to promote, which records the monster's size; end is the one way back, shared by died, forget
 * and reset. died passes the place of the fall to dropChest, and the chest waits for the player's
 * touch, gives its reward and plays a reveal before it turns inactive and can be dropped again.
 */
#include "run/Elites.h"

#include <cmath>
#include <string>

#include "data/DB.h"
#include "data/FindByName.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "monsters/MonsterController.h"
#include "run/Bosses.h"
#include "run/Evolutions.h"
#include "run/InGameManager.h"

namespace {
constexpr float kViewX = 8, kViewY = 5;   // the camera's half view, as the skills aim
constexpr float kCrownAbove = 0.9f;       // units over an elite's centre, at scale 1
// The chest's art, named once: looked up by reference, a chest's opening allocates nothing.
const std::string kOpenLid = "field_chestOpen", kClosedLid = "field_chest", kGoldArt = "ui_gold";
}  // namespace

bool Elites::isElite(const engine::GameObject& monster) const {
    for (const Elite& e : elites_)
        if (e.monster == &monster) return true;
    return false;
}

bool Elites::promote(engine::GameObject& monster) {
    if (isElite(monster) || elites_.size() >= marks.size()) return false;
    auto* m = monster.getComponent<MonsterController>();
    if (!m || m->md.hp <= 0) return false;
    engine::GameObject* mark = nullptr;
    for (engine::GameObject* c : marks)
        if (!c->activeSelf()) {
            mark = c;
            break;
        }
    if (!mark) return false;
    const engine::Vector3 scale = monster.transform().localScale();
    // The size is kept before it grows, so end can give back exactly this one. The hit points
    // below are not kept: end leaves them as they stand.
    elites_.push_back({&monster, mark, scale});
    m->md.hp *= kHpTimes;
    m->tint = kTint;
    if (m->sr) m->sr->color = kTint;
    monster.transform().setLocalScale({scale.x * kGrow, scale.y * kGrow, scale.z});
    mark->setActive(true);
    update();
    return true;
}

void Elites::end(std::size_t i) {
    Elite& e = elites_[i];
    e.monster->transform().setLocalScale(e.scale);
    if (auto* m = e.monster->getComponent<MonsterController>()) {
        m->tint = engine::Color::white();
        if (m->sr) m->sr->color = engine::Color::white();
    }
    e.mark->setActive(false);
    // Later entries move down one, so callers stop their loop after this or, like reset, take the
    // last entry first.
    elites_.erase(elites_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Elites::died(engine::GameObject& monster) {
    for (std::size_t i = 0; i < elites_.size(); ++i) {
        if (elites_[i].monster != &monster) continue;
        const engine::Vector3 at = monster.transform().position();
        end(i);
        dropChest({at.x, at.y, 0});
        return;
    }
}

void Elites::dropChest(engine::Vector3 at) {
    for (engine::GameObject* c : chests)
        if (!c->activeSelf()) {
            c->setActive(true);
            c->getComponent<Chest>()->drop(at);
            return;
        }
}

void Elites::forget(engine::GameObject& monster) {
    for (std::size_t i = 0; i < elites_.size(); ++i)
        if (elites_[i].monster == &monster) return end(i);
}

void Elites::reset() {
    elites_.reserve(marks.size());   // room for every crown: no elite of a run allocates
    while (!elites_.empty()) end(elites_.size() - 1);
    for (engine::GameObject* c : chests) c->setActive(false);
    clock_ = lastClock_ = 0;
}

engine::GameObject* Elites::farthestInView() const {
    if (!ig || !ig->playerOb) return nullptr;
    const engine::Vector2 hero = ig->playerOb->transform().position().xy();
    engine::GameObject* best = nullptr;
    float bestD = -1;
    for (engine::GameObject* o : ig->monsterObs) {
        if (!o->activeSelf() || isElite(*o) || (ig->bosses && ig->bosses->isBoss(*o))) continue;
        const engine::Vector2 d = o->transform().position().xy() - hero;
        // The view is a box, not a circle: a monster at (7, 4) is 8.06 units away and beats one at
        // (7.5, 0).
        if (std::abs(d.x) >= kViewX || std::abs(d.y) >= kViewY) continue;
        const float far = d.magnitude();
        if (far > bestD) best = o, bestD = far;
    }
    return best;
}

void Elites::fixedUpdate() {
    if (!ig || InGameManager::isStop) return;
    // The run clock counts whole seconds of running play; it goes back to 0 at a new run.
    const float now = ig->score.time;
    // Many steps fall within one clock second and add 0. When the clock drops from 75 to 0 the
    // count restarts, and the negative difference adds nothing.
    if (now < lastClock_) clock_ = 0;
    clock_ += now - lastClock_ > 0 ? now - lastClock_ : 0;
    lastClock_ = now;
    if (clock_ < kEvery) return;
    // With nobody to promote the count stays at kEvery or more, so later steps try again; the next
    // wait runs from the success.
    if (engine::GameObject* m = farthestInView(); m && promote(*m)) clock_ = 0;
    // A dropped elite (its object reused, or gone off screen) is found at its next set-up.
}

void Elites::update() {
    for (const Elite& e : elites_) {
        if (!e.monster->activeSelf()) {
            e.mark->setActive(false);   // strayed off screen: the crown waits for its end
            continue;
        }
        const engine::Vector3 at = e.monster->transform().position();
        // e.scale is the size before the growth, so kGrow is put in again: at scale 1 the crown
        // sits 0.9 * 1.5 = 1.35 units up.
        const float up = kCrownAbove * e.scale.y * kGrow;
        e.mark->transform().setPosition({at.x, at.y + up, 0});
    }
}

// ---------------------------------------------------------------------------------------------

void Chest::drop(engine::Vector3 at) {
    // Chest objects are reused, so the state of the last opening must go: with opened still set,
    // the player's touch would do nothing.
    opened = false;
    shown = 0;
    transform().setPosition(at);
    if (gameObject().childCount() > 1) gameObject().getChild(1).setActive(false);
}

void Chest::onTriggerEnter(const engine::Contact& contact) {
    if (!opened && contact.compareTag("player")) open();
}

void Chest::open() {
    if (opened || !ig) return;
    opened = true;
    shown = 0;
    // An evolution that is ready comes first; else a level of the lowest skill, else gold.
    const AutoSkillData* raised = Evolutions::grantReady(*ig);
    if (!raised) raised = ig->raiseLowestSkill();
    // getGold applies the run's gold rate: at a rate of 1.5 the 100 pays 150.
    if (!raised) ig->getGold(Elites::kChestGold);
    if (openClip) ig->play(openClip, 0.6f);
    // Child 0 is the lid and child 1 the prize; the reward is already given, so only the reveal
    // depends on them.
    if (gameObject().childCount() < 2) return;
    auto* lid = gameObject().getChild(0).getComponent<engine::SpriteRenderer>();
    if (lid && ig->findSprite) lid->sprite = ig->findSprite(kOpenLid);
    engine::GameObject& prize = gameObject().getChild(1);
    prize.setActive(true);
    if (auto* picture = prize.getComponent<engine::SpriteRenderer>(); picture && ig->findSprite) {
        const AutoSkillAniData* look = raised ? findByName(DB::ins->autoAniSkillDatas, raised->name) : nullptr;
        picture->sprite = ig->findSprite(look ? look->sprite : kGoldArt);
    }
    // Sets the prize to its starting place and size now, rather than leaving it where the last
    // reveal ended until the next step.
    fixedUpdate();
}

void Chest::fixedUpdate() {
    if (!opened || gameObject().childCount() < 2) return;
    if (!InGameManager::isStop) shown += engine::Time::fixedDeltaTime;
    // The prize rises a unit out of the chest in half a second and hangs there, then all goes.
    const float k = std::min(shown / 0.5f, 1.0f);
    engine::GameObject& prize = gameObject().getChild(1);
    prize.transform().setLocalPosition({0, 0.3f + k, 0});
    // At 0.25 s k is 0.5, so the prize is 0.8 up at scale 0.9; it ends 1.3 up at scale 1.2.
    const float s = 0.6f + 0.6f * k;
    prize.transform().setLocalScale({s, s, 1});
    if (shown >= kReveal) {
        if (auto* lid = gameObject().getChild(0).getComponent<engine::SpriteRenderer>(); lid && ig && ig->findSprite)
            lid->sprite = ig->findSprite(kClosedLid);
        gameObject().setActive(false);
    }
}
