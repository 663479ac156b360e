/*
 * Equips the hero's blade ring, fire explosion, sting and slashes with their colliders, animators
 * and behaviour components, and turns the charge bar into a button. Small helper functions
 * assemble the animation controllers and the spark settings. `build` stores the controllers in
 * members first and then hands the animators pointers to them, so this component has to outlive
 * the parts it equips.
 */
#include "scene/run/SkillScene.h"

#include "data/TransText.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "hero/skills/BladeController.h"
#include "hero/skills/BladeHitController.h"
#include "hero/skills/FireExplosion.h"
#include "hero/skills/SlashController.h"
#include "hero/skills/StingController.h"
#include "scene/run/RunArt.h"

using engine::GameObject;

namespace {

// Fills in only the name, length and looping; callers add events, motion and the following state
// before handing the result to `addState`.
engine::AnimatorState state(const char* name, float duration, bool loop) {
    engine::AnimatorState s;
    s.name = name;
    s.clip.duration = duration;
    s.clip.loop = loop;
    return s;
}

engine::AnimatorController stingController() {
    engine::AnimatorController c;
    c.name = "skill_sting";
    c.addState(state("idle", 1, true));
    engine::AnimatorState attack = state("attack", 0.25f, false);
    // The collider is on for 0.18 - 0.05 = 0.13 s of the stab. The fade sits exactly at the clip's
    // length, so a longer or shorter clip needs this time changed too.
    attack.clip.events = {{0.05f, "colliderOn"}, {0.18f, "colliderOff"}, {0.25f, "fade"}};
    attack.next = "idle";
    c.addState(std::move(attack));
    c.addTransition("attack", "", "attack");
    // A burst fired again mid-stab starts a new stab at once.
    c.addTransition("attack", "attack", "attack");
    c.check();
    return c;
}

engine::AnimatorController fireController() {
    engine::AnimatorController c;
    c.name = "skill_fire";
    engine::AnimatorState burst = state("burst", 0.5f, false);
    // The event time equals the 0.5 s duration given above; change the two together.
    burst.clip.events = {{0.5f, "fade"}};
    burst.clip.spin = engine::SpinCurve{240, 0};
    c.addState(std::move(burst));
    c.check();
    return c;
}

engine::AnimatorController bladeController() {
    engine::AnimatorController c;
    c.name = "skill_blade";
    engine::AnimatorState circle = state("circle", 1, true);
    // 360 degrees in a clip of 1 s brings the blade back to where it started, so the loop repeats
    // without a jump.
    circle.clip.orbit = engine::OrbitCurve{1.6f, -360, 0, {}};
    circle.clip.spin = engine::SpinCurve{-720, 0};
    c.addState(std::move(circle));
    c.check();
    return c;
}

/// A puff of sparks at the sting's tip, played by each stab.
engine::ParticleSettings stabSparks(const engine::Sprite* sprite) {
    engine::ParticleSettings p;
    // Room for three bursts of 8. Sparks live up to 0.3 s, longer than the 0.25 s stab, so the
    // puffs of quick stabs can overlap.
    p.capacity = 24;
    p.looping = false;
    p.playOnAwake = false;
    // With no steady emission, the burst of 8 at time 0 is the whole effect.
    p.emissionRate = 0;
    p.duration = 0.15f;
    p.bursts = {{0, 8}};
    p.lifetimeMin = 0.15f;
    p.lifetimeMax = 0.3f;
    p.speedMin = 0.5f;
    p.speedMax = 1.5f;
    p.sizeMin = 0.1f;
    p.sizeMax = 0.2f;
    p.sizeEndFactor = 0.2f;
    p.colorEnd = {1, 1, 1, 0};
    p.sprite = sprite;
    p.sortingOrder = 12;
    return p;
}

}  // namespace

// Call once, after the hero's parts and the pool's children exist: the parts are dereferenced
// unchecked, slashes added later get no components, and a second call would add every component
// again.
void SkillScene::build(const RunArt& art, GameObject& hero, GameObject& slashPool, GameObject& uniqueBar,
                       PlayerController& pc) {
    sting_ = stingController();
    fire_ = fireController();
    blade_ = bladeController();
    engine::World& w = hero.world();

    // The blade ring and its blades.
    GameObject& ring = *heroPart(hero, HeroPart::BladeRing);
    ring.addComponent<BladeController>();
    for (GameObject* blade : ring.children()) {
        blade->addComponent<BladeHitController>();
        blade->addComponent<engine::Animator>().setController(&blade_);
    }

    // The fire explosion.
    GameObject& fire = *heroPart(hero, HeroPart::FireExplosion);
    // The scale also widens the collider: radius 1 times 1.6 reaches 1.6 units in the parent's
    // space.
    fire.transform().setLocalScale({1.6f, 1.6f, 1});
    auto& fireArea = fire.addComponent<engine::CircleCollider2D>();
    fireArea.setRadius(1);   // the sprite's own radius, scaled with it
    fireArea.setTrigger(true);
    fire.addComponent<engine::Animator>().setController(&fire_);
    fire.addComponent<FireExplosion>();

    // The sting, pointing right from its pivot.
    GameObject& sting = *heroPart(hero, HeroPart::Sting);
    auto& blade = sting.addComponent<engine::BoxCollider2D>();
    blade.setSize({1.5f, 0.3f});
    // Half the length of 1.5, so the box runs from x = 0 at the pivot to x = 1.5 at the tip.
    blade.setOffset({0.75f, 0});
    blade.setTrigger(true);
    blade.setEnabled(false);   // only while a stab hurts
    GameObject& tip = w.createObject("StingParticle", &sting);
    // The far end of the box, 0.75 + 0.75. As a child of the sting, the spark source turns with
    // it.
    tip.transform().setLocalPosition({1.5f, 0, 0});
    tip.addComponent<engine::ParticleSystem>(stabSparks(art.sprite("field_hit")));
    sting.addComponent<engine::Animator>().setController(&sting_);
    sting.addComponent<StingController>();

    // The slashes: long along their flight.
    for (GameObject* slash : slashPool.children()) {
        auto& edge = slash->addComponent<engine::BoxCollider2D>();
        edge.setSize({1.25f, 0.5f});
        edge.setTrigger(true);
        slash->addComponent<SlashController>();
    }

    // The charge bar is the button for touch; Space does the same on a keyboard.
    if (auto* back = uniqueBar.getComponent<engine::Image>()) back->raycastTarget = true;
    // The method is named by a string, so renaming it in the player controller means changing it
    // here too.
    uniqueBar.addComponent<engine::Button>().bind(pc, "useUniqueSkill");
}
