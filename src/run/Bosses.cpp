/*
 * Moves each boss through Coming, Warned, Alive and Gone as the run clock passes its times in
 * fixedUpdate. A fight ends in leave, reached from died on a kill or from fixedUpdate when the
 * body is found inactive. The phase is the state the other methods share: controller and onBar
 * consider only Alive bosses, so it matters whether they are called before or after a phase
 * change. reset returns every boss to Coming.
 */
#include "run/Bosses.h"

#include "data/DB.h"
#include "data/FindByName.h"
#include "data/TransText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "hero/Animation.h"
#include "monsters/BossController.h"
#include "run/Elites.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace {
/// The look row's animation controller, as the spawner finds a kind's.
const engine::AnimatorController* controllerOf(const InGameManager& ig, MonsterData::Name name) {
    // Null when there is no database, look row or finder; the spawn function is then handed a null
    // controller.
    const MonsterAniData* look = DB::ins ? findByName(DB::ins->monsterAniDatas, name) : nullptr;
    return look && ig.findController ? ig.findController(look->rc) : nullptr;
}

void say(TransText* t, const std::shared_ptr<TransString>& words) {
    if (!t || !words) return;
    t->ts = words;
    t->change();
}
}  // namespace

const Bosses::Boss* Bosses::find(const engine::GameObject& o) const {
    for (const Boss& b : bosses)
        if (b.body == &o) return &b;
    return nullptr;
}

BossController* Bosses::controller(const Boss& b) const {
    return b.phase == Phase::Alive && b.body ? b.body->getComponent<BossController>() : nullptr;
}

float Bosses::maxHp(const Boss& b) const { return b.row ? b.row->monster.hp : 0; }

const Bosses::Boss* Bosses::onBar() const {
    for (const Boss& b : bosses)
        if (b.phase == Phase::Alive) return &b;
    return nullptr;
}

void Bosses::awake() {
    // The screen woke first: its texts join the language's list now rather than in a tenth of a
    // second, when they will be hidden, and the list never grows in a run.
    for (TransText* t : {bannerText, barName})
        if (t && DB::ins) {
            t->cancelInvoke("register");
            t->registerText();
        }
    reset();
}

void Bosses::reset() {
    for (Boss& b : bosses) {
        // Must come before the phase is reset, because controller() returns null for a boss that
        // is not Alive.
        if (BossController* c = controller(b)) c->putMarksAway();
        for (engine::GameObject* m : b.marks) m->setActive(false);
        if (b.body) b.body->setActive(false);
        b.phase = Phase::Coming;
        b.defeated = false;
    }
    if (banner) banner->setActive(false);
    if (bar) bar->setActive(false);
    bannerShown_ = -1;
}

void Bosses::warn(Boss& b) {
    b.phase = Phase::Warned;
    say(bannerText, b.row->warning);
    if (banner) banner->setActive(true);
    bannerShown_ = 0;
    if (ig && warnClip) ig->play(warnClip, 0.9f);
}

void Bosses::enter(Boss& b) {
    const MonsterKind* kind = MonsterKinds::instance().find(b.row->monster.attackType);
    // A boss that cannot be put into play goes straight to Gone, so entry is not tried again on
    // every step; defeated stays false.
    if (!ig || !ig->playerOb || !b.body || !kind || !kind->spawn) {
        b.phase = Phase::Gone;
        return;
    }
    // Set before onBar() and controller() are used below, since both pass over a boss that is not
    // Alive.
    b.phase = Phase::Alive;
    const engine::Vector3 hero = ig->playerOb->transform().position();
    b.body->setActive(true);
    b.body->transform().setPosition({hero.x + kEnterAt, hero.y, 0});
    b.body->transform().setLocalScale({b.row->scale, b.row->scale, 1});
    kind->spawn(*b.body, b.body->getComponent<MonsterController>(), *ig, b.row->monster,
                controllerOf(*ig, b.row->monster.name));
    if (auto* c = b.body->getComponent<BossController>()) c->arm({b.row, &b.marks, strikeClip});
    // The bar belongs to the first living boss in the list. One that enters while an earlier one
    // lives leaves the bar alone and gets it through leave().
    if (onBar() == &b) {
        say(barName, b.row->displayName);
        if (bar) bar->setActive(true);
        // Fills the bar now, so it does not appear with the level left from an earlier fight.
        update();
    }
}

void Bosses::leave(Boss& b) {
    // The marks go first: once the phase is Gone, controller() no longer finds the behaviour.
    if (BossController* c = controller(b)) c->putMarksAway();
    b.phase = Phase::Gone;
    // This boss is already Gone, so onBar() yields the next living one, whose name takes over the
    // bar.
    if (const Boss* next = onBar()) say(barName, next->row->displayName);
    else if (bar) bar->setActive(false);
}

void Bosses::died(engine::GameObject& monster) {
    for (Boss& b : bosses) {
        // The phase test means that a second report of the same death drops no second chest.
        if (b.body != &monster || b.phase != Phase::Alive) continue;
        const engine::Vector3 at = monster.transform().position();
        leave(b);
        b.defeated = true;
        if (ig && ig->elites) ig->elites->dropChest({at.x, at.y, 0});
        return;
    }
}

void Bosses::fixedUpdate() {
    if (!ig || InGameManager::isStop) return;
    // A negative value means hidden, so time is added only while the banner shows.
    if (bannerShown_ >= 0 && (bannerShown_ += engine::Time::fixedDeltaTime) >= kBanner) {
        bannerShown_ = -1;
        if (banner) banner->setActive(false);
    }
    const float now = ig->score.time;
    for (Boss& b : bosses) {
        // Separate tests rather than else branches, so a clock that jumps past both times warns
        // and enters in one step. A boss due at 60 is warned of from 57.
        if (b.phase == Phase::Coming && now >= b.row->at - kWarnAhead) warn(b);
        if (b.phase == Phase::Warned && now >= b.row->at) enter(b);
        // Taken off the field some other way (the run cleared): its fight is over, unpaid.
        if (b.phase == Phase::Alive && !b.body->activeSelf()) leave(b);
    }
}

void Bosses::update() {
    const Boss* b = onBar();
    if (!b || !barFill) return;
    const auto* m = b->body->getComponent<MonsterController>();
    const float top = maxHp(*b);
    // Checking top avoids a division by zero; 150 of 600 hit points fill a quarter of the bar.
    barFill->setFillAmount(m && top > 0 ? m->md.hp / top : 0);
}
