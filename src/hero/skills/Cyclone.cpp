/*
 * Throws a ring of pooled blades that circle the hero while their distance swells and shrinks. A
 * use finds the starting angle, then launches idle blades at even spacing. Each blade works out
 * its place from its own clock and the hero's current position instead of adding up steps, so the
 * ring moves with the hero. At the end of its flight a blade switches itself off and is idle
 * again.
 */
#include "hero/skills/Cyclone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

void Cyclone::launch(const engine::Transform& hero_, float angle_, const UnitData& ud_, const AutoSkillData& s) {
    hero = &hero_;
    ud = &ud_;
    sd = &s;
    angle = angle_;
    // The floor keeps the divisions by `flight` in reach and place away from zero.
    flight = std::max(s.duration, 0.2f);
    t = 0;
    // Puts the blade at the hero at once, not where its last flight ended. It must come last, as
    // place reads the fields set above.
    place();
}

// Half a sine wave: 0 at the throw, 4.5 at half time, 0 again at the end. A quarter of the way
// through it is about 3.2.
float Cyclone::reach() const { return kRadius * std::sin(kPi * std::clamp(t / flight, 0.0f, 1.0f)); }

void Cyclone::place() {
    // The blade turns 450 degrees about the hero in one flight, so at half time it is 225 degrees
    // on from its starting angle.
    const float a = angle + 2 * kPi * kTurns * (t / flight);
    const float r = reach();
    // Not checked for null here: launch has just set `hero`, and fixedUpdate returns early without
    // it.
    const engine::Vector3 at = hero->position();
    transform().setPosition({at.x + r * std::cos(a), at.y + r * std::sin(a), 0});
    transform().setEulerAngles({0, 0, t * -1080});
}

void Cyclone::fixedUpdate() {
    if (InGameManager::isStop || !hero) return;
    t += engine::Time::fixedDeltaTime;
    if (t >= flight) {
        gameObject().setActive(false);
        return;
    }
    place();
}

void Cyclone::onTriggerEnter(const engine::Contact& contact) {
    if (!ud || !sd || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

// Cyclone: a ring of blades from a pool of their own, enough for two rings in the air.
namespace {

constexpr int kBlades = 24;

engine::GameObject* blades(const PlayerController& hero) {
    return hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Cyclone) : nullptr;
}

void throwTheRing(PlayerController& hero, AutoSkillData& skill) {
    engine::GameObject* root = blades(hero);
    if (!root) return;
    const engine::Vector2 from = hero.transform().position().xy();
    // With no monster to aim at, the ring is still thrown, starting at angle 0.
    float first = 0;
    const Pool::Objects& nearest = Pool::getTartgets(hero.ig->monsterObs, hero.gameObject(), 1, hero.aimScratch());
    if (!nearest.empty()) {
        const engine::Vector2 d = nearest[0]->transform().position().xy() - from;
        first = std::atan2(d.y, d.x);
    }
    const int n = std::max(skill.number, 1);
    int thrown = 0;
    for (engine::GameObject* b : root->children()) {
        if (thrown >= n) break;
        if (b->activeSelf()) continue;
        b->setActive(true);
        // Spacing goes by blades thrown, not by place in the pool, so busy blades leave no gaps:
        // four blades start 0, 90, 180 and 270 degrees from `first`. If the pool runs out, the
        // last places stay empty.
        b->getComponent<Cyclone>()->launch(hero.transform(), first + 2 * kPi * static_cast<float>(thrown) / static_cast<float>(n),
                                           hero.curHd, skill);
        ++thrown;
    }
}

AutoSkillKind cycloneKind() {
    AutoSkillKind k;
    k.use = throwTheRing;
    k.putAway = [](PlayerController& hero) {
        if (engine::GameObject* root = blades(hero))
            for (engine::GameObject* b : root->children()) b->setActive(false);
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Cyclone");
        for (int i = 0; i < kBlades; ++i) {
            engine::GameObject& o = stage.world.createObject("CycloneBlade", &root, false);
            auto& sr = o.addComponent<engine::SpriteRenderer>();
            sr.sprite = stage.sprite("field_cyclone");
            sr.sortingOrder = 12;
            o.transform().setLocalScale({1.3f, 1.3f, 1});
            auto& edge = o.addComponent<engine::CircleCollider2D>();
            edge.setRadius(0.5f);
            edge.setTrigger(true);
            o.addComponent<Cyclone>();
        }
        return &root;
    };
    k.sound = "cyclone";
    k.volume = 0.5f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Cyclone", cycloneKind());

}  // namespace
