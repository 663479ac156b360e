/*
 * Keeps a ring on the hero and hurts what stands within its radius at each tick. Granting the
 * skill switches the ring on and stores pointers to the hero's and the skill's records, which must
 * outlive their use here. From then on update places and sizes the ring, tick deals the damage and
 * sets the flash, and fixedUpdate lets the flash fade.
 */
#include "hero/skills/Aura.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/PlayerController.h"
#include "hero/skills/SkillHits.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace {
constexpr float kRest = 0.35f, kBright = 0.8f;   // the ring's opacity between ticks and at one
}

void Aura::setting(const engine::Transform& hero_, const UnitData& ud_, const AutoSkillData& sd_) {
    hero = &hero_;
    ud = &ud_;
    sd = &sd_;
    flash = 0;
    // Places the ring at once, so it is not seen where it last stood.
    update();
}

float Aura::radius() const { return sd ? std::max(sd->duration, 0.2f) : kArtRadius; }

int Aura::tick() {
    if (!ud || !sd || !hero) return 0;
    flash = kFlash;
    return SkillHits::hurtIn(world(), hero->position().xy(), radius(), *ud, *sd);
}

void Aura::fixedUpdate() {
    if (InGameManager::isStop) return;
    flash = std::max(0.0f, flash - engine::Time::fixedDeltaTime);
}

void Aura::update() {
    if (!hero) return;
    const engine::Vector3 at = hero->position();
    transform().setPosition({at.x, at.y, 0});
    // A radius of 2.4 over art of 1.5 gives a scale of 1.6.
    const float s = radius() / kArtRadius;
    transform().setLocalScale({s, s, 1});
    // Halfway through the fade, with 0.1 seconds left, the opacity is 0.35 + 0.45 * 0.5 = 0.575.
    if (ring) ring->color.a = kRest + (kBright - kRest) * flash / kFlash;
}

// Aura: on from its card to the run's end, on a root of its own that follows the hero.
namespace {

Aura* auraOf(const PlayerController& hero) {
    engine::GameObject* root = hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Aura) : nullptr;
    return root && root->childCount() > 0 ? root->getChild(0).getComponent<Aura>() : nullptr;
}

AutoSkillKind auraKind() {
    AutoSkillKind k;
    k.grant = [](PlayerController& hero, const AutoSkillData& skill) {
        if (Aura* a = auraOf(hero)) {
            a->gameObject().setActive(true);
            a->setting(hero.transform(), hero.curHd, skill);
        }
    };
    k.use = [](PlayerController& hero, AutoSkillData&) {
        if (Aura* a = auraOf(hero)) a->tick();
    };
    k.putAway = [](PlayerController& hero) {
        if (Aura* a = auraOf(hero)) {
            a->gameObject().setActive(false);
            // With the records forgotten, tick returns 0 until the next grant.
            a->sd = nullptr;
            a->ud = nullptr;
        }
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Aura");
        engine::GameObject& ring = stage.world.createObject("AuraRing", &root, false);
        auto& sr = ring.addComponent<engine::SpriteRenderer>();
        sr.sprite = stage.sprite("field_aura");
        sr.sortingOrder = 3;   // on the ground: under the hero, the monsters and the jewels' glow
        sr.color = {0.55f, 0.9f, 1, kRest};
        ring.addComponent<Aura>().ring = &sr;
        return &root;
    };
    k.sound = "aura";
    k.volume = 0.15f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Aura", auraKind());

}  // namespace
