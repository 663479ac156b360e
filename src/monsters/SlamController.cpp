/*
 * Runs a boss through a cycle of three phases on one clock: it walks for md.cool seconds, lays
 * marks and fills their discs for kit.row->fill seconds, then strikes and leaves them lit for
 * kAfterglow. fixedUpdate drives the cycle, and each change of phase sets the clock back to zero.
 * The marks come in through kit and stay where lay put them, so land compares them with where the
 * hero stands by then.
 */
#include "monsters/SlamController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/Animation.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace {
constexpr float kFillAlpha = 0.35f, kStruckAlpha = 0.8f;
constexpr float kFlashDepth = 0.25f;

// Child 1 of a mark is its disc; a mark with fewer than two children gives null, which show tests
// for.
engine::SpriteRenderer* disc(engine::GameObject& mark) {
    return mark.childCount() > 1 ? mark.getChild(1).getComponent<engine::SpriteRenderer>() : nullptr;
}
}  // namespace

void SlamController::addictiveSetting() {
    flashDepth = kFlashDepth;   // struck by every weapon at once, it would stay red
    phase_ = Phase::Walking;
    clock_ = 0;
    strikes_ = 0;
    fireTrigger(ani, "run");
}

float SlamController::filled() const {
    if (phase_ == Phase::Walking || !kit.row) return 0;
    return phase_ == Phase::Struck ? 1 : std::min(clock_ / kit.row->fill, 1.0f);
}

// Leaves the run animation to the caller. With the clock at zero, the next strike is a full
// md.cool away.
void SlamController::putMarksAway() {
    if (kit.marks)
        for (engine::GameObject* m : *kit.marks) m->setActive(false);
    phase_ = Phase::Walking;
    clock_ = 0;
}

void SlamController::fixedUpdate() {
    if (InGameManager::isStop || !target || !kit.row) return;
    const float dt = engine::Time::fixedDeltaTime;
    const engine::Vector3 hero = target->position();
    if (phase_ == Phase::Walking && ig && !ig->canFind) return;   // the hero in stealth: it waits, its clock too
    // Advanced before the switch, so the tests below count this step; what runs past a limit is
    // dropped when the phase changes.
    clock_ += dt;
    switch (phase_) {
        case Phase::Walking:
            walk(hero, transform().position());
            if (clock_ >= md.cool) lay(hero);
            break;
        case Phase::Marking:   // a strike under way lands, seen or not
            show(filled());
            if (clock_ >= kit.row->fill) land();
            break;
        case Phase::Struck:
            if (clock_ >= kAfterglow) {
                putMarksAway();
                fireTrigger(ani, "run");
            }
            break;
    }
}

void SlamController::walk(engine::Vector3 hero, engine::Vector3 self) {
    faceTowards(hero.x, self.x);
    const engine::Vector3 to = hero - self;
    // With the hero 12 across and 2 up, k is min(6.5/12, 3.8/2), about 0.54, and the boss lands
    // 6.5 across and 1.08 down from it: the direction is kept. The 1e-3 floor avoids dividing by
    // zero when one offset is nil.
    if (std::fabs(to.x) > kLeashX || std::fabs(to.y) > kLeashY) {
        // Left behind: it comes back in near the edge of the view, on the side it was.
        const float k = std::min(kBackX / std::max(std::fabs(to.x), 1e-3f), kBackY / std::max(std::fabs(to.y), 1e-3f));
        transform().setPosition({hero.x - to.x * k, hero.y - to.y * k, self.z});
        return;
    }
    // A distance per fixed step, without dt: speed 50 moves 0.5 units.
    transform().setPosition(self + to.normalized() * (md.speed * 0.01f));
}

void SlamController::lay(engine::Vector3 hero) {
    phase_ = Phase::Marking;
    clock_ = 0;
    fireTrigger(ani, "idle");   // it stops to slam: the tell besides the rings
    if (!kit.marks) return;
    const float r = kit.row->radius;
    const float turn = 0.9f * static_cast<float>(strikes_++);
    const std::size_t n = kit.marks->size();
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject& m = *(*kit.marks)[i];
        engine::Vector3 at{hero.x, hero.y, 0};
        // With four marks and radius 2, three lie 3.4 units out, 120 degrees apart; the next
        // strike turns them by 0.9 radians. A single mark never gets here, so n - 1 is not zero.
        if (i > 0) {   // the others on a ring about the hero, evenly spaced
            const float a = turn + 6.2831853f * static_cast<float>(i - 1) / static_cast<float>(n - 1);
            at.x += std::cos(a) * r * kAround;
            at.y += std::sin(a) * r * kAround;
        }
        m.setActive(true);
        m.transform().setPosition(at);
        m.transform().setLocalScale({r, r, 1});
    }
    show(0);
}

void SlamController::show(float k) {
    if (!kit.marks) return;
    for (engine::GameObject* m : *kit.marks) {
        if (m->childCount() < 2) continue;
        m->getChild(1).transform().setLocalScale({k, k, 1});
        if (auto* d = disc(*m)) d->color = {1, 1, 1, phase_ == Phase::Struck ? kStruckAlpha : kFillAlpha};
    }
}

void SlamController::land() {
    phase_ = Phase::Struck;
    clock_ = 0;
    // show picks the alpha by phase_, so the phase must already be Struck here.
    show(1);
    if (ig && kit.strikeClip) ig->play(kit.strikeClip, 0.9f);
    if (!kit.marks || !target) return;
    const engine::Vector2 hero = target->position().xy();
    const float r = kit.row->radius;
    for (const engine::GameObject* m : *kit.marks)
        if (m->activeSelf() && (m->transform().position().xy() - hero).magnitude() <= r) {
            if (auto* pc = target->gameObject().getComponent<PlayerController>()) {
                UnitData blow;
                blow.ad = kit.row->strike;
                pc->getStruck(blow);
            }
            return;   // one blow, however many rings the hero stands in
        }
}

void SlamController::onCollisionStay(const engine::Contact& contact) { hurtByTouch(contact); }

namespace {
[[maybe_unused]] const bool registered = MonsterKinds::instance().add("Slam", monsterBehaviour<SlamController>());
}
