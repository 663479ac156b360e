/*
 * Throws pooled boomerangs at the nearest monsters and flies each one out and back in fixed steps.
 * A use takes an idle child of the skill's root for each target, switches it on and hands it the
 * hero, a heading and the stats. From then on the boomerang moves itself, and switching itself off
 * at the catch returns it to the pool. The active flag is thus the mark of being in flight.
 */
#include "hero/skills/Boomerang.h"

#include <algorithm>

#include "data/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/PlayerController.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

// Keeps pointers, not copies: the hero's transform, the unit data and the skill must outlive the
// flight, and a hit uses their values at that moment. The heading is fixed here, so the boomerang
// does not follow its target.
void Boomerang::throwAlong(const engine::Transform& hero, engine::Vector2 heading, const UnitData& ud_,
                           const AutoSkillData& s) {
    thrower = &hero;
    ud = &ud_;
    sd = &s;
    dir = heading.normalized();
    // The floor keeps `out` above zero, since fixedUpdate divides by it.
    out = std::max(s.duration, 0.1f);
    t = 0;
    transform().setPosition(hero.position());
}

void Boomerang::fixedUpdate() {
    if (InGameManager::isStop || !thrower) return;
    const float dt = engine::Time::fixedDeltaTime;
    t += dt;
    const engine::Vector3 at = transform().position();
    const float top = 2 * kReachPerSecond;   // the throw's speed: slowing evenly, it stops `out` seconds away
    engine::Vector2 step{};
    if (!returning()) {
        // Speed falls evenly from 14 to 0, so the average is 7 units a second: with `out` = 1 it
        // gets about 7 units away.
        step = dir * (top * (1 - t / out) * dt);
    } else {
        const engine::Vector2 home = thrower->position().xy() - at.xy();
        const float left = home.magnitude();
        // The catch test also keeps `left` above zero for the division below.
        if (left < kCatch || t > kLongest) {
            gameObject().setActive(false);
            return;
        }
        // Speed grows from 0 at the turn and is capped at 18.2: with `out` = 1 it is 7 at t = 1.5
        // and reaches the cap at t = 2.3.
        const float speed = std::min(top * 1.3f, top * (t - out) / out);
        // Limiting the step to `left` stops it from overshooting the hero.
        step = home * (std::min(speed * dt, left) / left);
    }
    transform().setPosition({at.x + step.x, at.y + step.y, at.z});
    transform().setEulerAngles({0, 0, t * -900});
}

void Boomerang::onTriggerEnter(const engine::Contact& contact) {
    if (!ud || !sd || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

// Boomerang: one to each of the `number` nearest monsters in view, from a pool of their own.
namespace {

constexpr int kBoomerangs = 12;

engine::GameObject* boomerangs(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Boomerang) : nullptr;
}

void throwAtTheNearest(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = boomerangs(hero);
    // A root is found only when hero.ig is set, so the next line can use it unchecked.
    if (!root) return;
    const Pool::Objects& targets = Pool::getTartgets(hero.ig->monsterObs, hero.gameObject(), skill.number, hero.aimScratch());
    const engine::Vector2 from = hero.transform().position().xy();
    for (engine::GameObject* target : targets) {
        engine::GameObject* free = nullptr;
        for (engine::GameObject* b : root->children())
            if (!b->activeSelf()) {
                free = b;
                break;
            }
        if (!free) return;   // every boomerang is in the air
        // Switching it on also marks it as taken, so the next target gets another one.
        free->setActive(true);
        free->getComponent<Boomerang>()->throwAlong(hero.transform(), target->transform().position().xy() - from,
                                                     hero.curHd, skill);
    }
}

AutoSkillKind boomerangKind() {
    AutoSkillKind k;
    k.use = throwAtTheNearest;
    k.putAway = [](PlayerController& hero) {
        if (engine::GameObject* root = boomerangs(hero))
            for (engine::GameObject* b : root->children()) b->setActive(false);
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Boomerangs");
        for (int i = 0; i < kBoomerangs; ++i) {
            engine::GameObject& o = stage.world.createObject("Boomerang", &root, false);
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = stage.sprite("field_boomerang");
            sr.sortingOrder = 12;
            auto& edge = o.addComponent<engine::CircleCollider2D>();
            edge.setRadius(0.4f);
            edge.setTrigger(true);
            o.addComponent<Boomerang>();
        }
        return &root;
    };
    k.sound = "boomerang";
    k.volume = 0.5f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Boomerang", boomerangKind());

}  // namespace
