/*
 * Runs an archer's physics step: follow() stores the signs towards the hero, the reload clock
 * md.time advances, and move() either walks by those signs or stands and throws. A throw is a
 * routine that outlives the step: it takes a spear from the manager's pool, carries it as a child
 * through the wind-up and launches it through SpearController::setting. follow() has to run before
 * move(), which reads its signs.
 */
#include "monsters/ArcherController.h"

#include <cmath>

#include "data/Pool.h"
#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "hero/Animation.h"
#include "monsters/SpearController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace {
// Zero for equal coordinates, so an archer level with the hero does not move on that axis.
int signOf(float d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }
}

void ArcherController::addictiveSetting() {
    curState = previousState = State::Run;
    fireTrigger(ani, "run");
    md.time = 0;
}

void ArcherController::follow() {
    if (!target) return;
    const engine::Vector3 p = target->position();
    const engine::Vector3 a = transform().position();
    xKey = signOf(p.x - a.x);
    yKey = signOf(p.y - a.y);
}

void ArcherController::move() {
    if (!target) return;
    const engine::Vector2 d = (target->position() - transform().position()).xy();
    if (d.magnitude() > 6) {
        // Both axes take a full step, so a diagonal is about 1.41 times as long: a speed of 3 at
        // pace 1 moves 0.03 on each axis, about 0.042 in all.
        transform().translate(engine::Vector3(static_cast<float>(xKey), static_cast<float>(yKey), 0) *
                              (md.speed * 0.01f * pace));
        curState = State::Run;
        if (previousState != State::Run) fireTrigger(ani, "run");
        previousState = curState;
        return;
    }
    curState = State::Attack;
    if (previousState != State::Attack) fireTrigger(ani, "attack");
    // The clock also runs while walking, so an archer that arrives with it past md.reload throws
    // at once.
    if (md.reload < md.time) {
        startRoutine(attackReady());
        md.time = 0;
        previousState = curState;
    }
}

engine::Routine ArcherController::attackReady() {
    if (!ig) co_return;
    engine::GameObject* spear = Pool::getRest(ig->spearObs);
    if (!spear) co_return;
    spear->setActive(true);
    spear->transform().setPosition(transform().position() + engine::Vector3(-0.45f, 0.22f, 0));
    spear->setParent(&gameObject(), true);   // rides with the archer while it winds up
    auto* sc = spear->getComponent<SpearController>();
    if (sc) {
        sc->dir = {};   // still while held, whatever a cut-short flight left
        sc->ud = md;    // a touch during the wind-up hurts with this archer's values
        sc->ig = ig;
    }
    co_await YieldInstructionCache::WaitForSeconds(0.5f);

    // The aim is taken here, after the first half second, and stays fixed for the last 0.3 s, so a
    // hero who moves then is not followed. A hero straight above gives v = (0, 1) and a turn of 90
    // degrees.
    const engine::Vector3 to = target ? target->position() : transform().position();
    const engine::Vector2 v = (to - transform().position()).normalized().xy();
    spear->transform().setEulerAngles({0, 0, std::atan2(v.y, v.x) * engine::Mathf::Rad2Deg});
    co_await YieldInstructionCache::WaitForSeconds(0.3f);

    // A spear that met the hero or an ally while held is already back in its pool.
    if (sc && spear->activeSelf() && spear->parent() == &gameObject()) sc->setting(md, v, ig);
}

void ArcherController::fixedUpdate() {
    // Leaving before the clock is advanced keeps a pause from counting towards the reload.
    if (InGameManager::isStop || (ig && !ig->canFind)) return;
    follow();
    Flip();
    md.time += world().time().deltaTime;
    move();
    outScreen();
}

void ArcherController::onCollisionStay(const engine::Contact& contact) { hurtByTouch(contact); }

namespace {
[[maybe_unused]] const bool registered = MonsterKinds::instance().add("Archer", monsterBehaviour<ArcherController>());
}
