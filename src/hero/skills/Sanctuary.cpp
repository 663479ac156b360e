/*
 * Keeps a pulsing ring of light around the hero that hurts and slows the monsters inside it. The
 * grant turns the ring on and calls setting, each use calls tick, and putAway undoes the slowing
 * and clears the records. fixedUpdate advances two clocks, beat and waveAge, and update turns them
 * into size and opacity. Both the drawing and the hit take their size from radius, so the circle
 * that burns swells with the ring.
 */
#include "hero/skills/Sanctuary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/PlayerController.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

namespace {
constexpr float kRest = 0.4f, kBright = 0.85f;   // the ring's opacity at the narrowest and the widest
}

void Sanctuary::setting(const engine::Transform& hero_, const UnitData& ud_, const AutoSkillData& sd_) {
    hero = &hero_;
    ud = &ud_;
    sd = &sd_;
    beat = 0;
    // An age of kWave means a wave already spent, so none shows until a tick sets it back to 0.
    waveAge = kWave;
    update();
}

float Sanctuary::radius() const {
    // The record's duration serves as a radius here, not as a time. With a duration of 2 the
    // radius is 2 at the start of the beat, 2.5 at 0.4 seconds and 1.5 at 1.2 seconds.
    const float middle = sd ? std::max(sd->duration, 0.2f) : kArtRadius;
    return middle * (1 + kSwell * std::sin(2 * std::numbers::pi_v<float> * beat / kBeat));
}

int Sanctuary::tick() {
    if (!ud || !sd || !hero) return 0;
    // Has to run before the list is filled anew: a monster that has left the ring gets its pace
    // back here, while one still inside is slowed again below.
    release();
    waveAge = 0;
    const int n = SkillHits::monstersIn(world(), hero->position().xy(), radius(), inside_);
    for (int i = 0; i < n; ++i) {
        MonsterController& m = *inside_[static_cast<std::size_t>(i)];
        m.pace = kSlow;
        // The list cannot overrun: release has just emptied it, and its size is kMostFound, the
        // same as that of the array the monsters were found into.
        slowed_[static_cast<std::size_t>(slowedCount_++)] = &m.gameObject();
        m.getSkillDamage(*ud, *sd);
    }
    return n;
}

void Sanctuary::release() {
    // One that died since is back in its pool or out again as a new monster, which starts at full pace.
    for (int i = 0; i < slowedCount_; ++i) {
        engine::GameObject& o = *slowed_[static_cast<std::size_t>(i)];
        if (auto* m = o.activeSelf() ? o.getComponent<MonsterController>() : nullptr) m->pace = 1;
    }
    slowedCount_ = 0;
}

void Sanctuary::fixedUpdate() {
    if (InGameManager::isStop) return;
    const float dt = engine::Time::fixedDeltaTime;
    // Wrapping at kBeat causes no jump, because one beat is a whole turn of the sine.
    beat = std::fmod(beat + dt, kBeat);
    // The cap keeps k in update from passing 1, where the wave has reached the ring and is hidden.
    waveAge = std::min(waveAge + dt, kWave);
}

void Sanctuary::update() {
    if (!hero) return;
    const engine::Vector3 at = hero->position();
    transform().setPosition({at.x, at.y, 0});
    const float s = radius() / kArtRadius;
    transform().setLocalScale({s, s, 1});
    // Shifts the sine from -1..1 to 0..1, which gives an opacity of 0.4 at the narrowest, 0.625 in
    // the middle and 0.85 at the widest.
    const float swell = 0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * beat / kBeat);
    if (ring) ring->color.a = kRest + (kBright - kRest) * swell;
    if (wave) {
        // The wave is a child: at local scale 1 it lies on the ring.
        const float k = waveAge / kWave;
        wave->gameObject().setActive(k < 1);
        wave->transform().setLocalScale({0.2f + 0.8f * k, 0.2f + 0.8f * k, 1});
        wave->color.a = 0.9f * (1 - k);
    }
}

// Sanctuary: on from its grant to the run's end, on a root of its own that follows the hero.
namespace {

Sanctuary* sanctuaryOf(const PlayerController& hero) {
    engine::GameObject* root = hero.ig ? hero.ig->skillRoot(AutoSkillData::Name::Sanctuary) : nullptr;
    return root && root->childCount() > 0 ? root->getChild(0).getComponent<Sanctuary>() : nullptr;
}

AutoSkillKind sanctuaryKind() {
    AutoSkillKind k;
    k.grant = [](PlayerController& hero, const AutoSkillData& skill) {
        if (Sanctuary* s = sanctuaryOf(hero)) {
            s->gameObject().setActive(true);
            s->setting(hero.transform(), hero.curHd, skill);
        }
    };
    k.use = [](PlayerController& hero, AutoSkillData& skill) {
        if (Sanctuary* s = sanctuaryOf(hero)) {
            s->sd = &skill;   // the run's copy as it stands now
            s->tick();
        }
    };
    k.putAway = [](PlayerController& hero) {
        if (Sanctuary* s = sanctuaryOf(hero)) {
            // Without this the monsters slowed by the last tick would stay at kSlow, since no
            // further tick comes to release them.
            s->release();
            s->gameObject().setActive(false);
            s->sd = nullptr;
            // While ud is null, tick does nothing, even though a use sets sd again; only a new
            // grant restores both.
            s->ud = nullptr;
        }
    };
    k.parts = [](const SkillStage& stage) -> engine::GameObject* {
        engine::GameObject& root = stage.root("Sanctuary");
        engine::GameObject& ring = stage.world.createObject("SanctuaryRing", &root, false);
        auto& sr = ring.addComponent<engine::SpriteRenderer>();
        sr.sprite = stage.sprite("field_sanctuary");
        sr.sortingOrder = 3;   // on the ground, like the aura
        sr.color = {1, 0.92f, 0.6f, kRest};
        auto& s = ring.addComponent<Sanctuary>();
        s.ring = &sr;
        engine::GameObject& wave = stage.world.createObject("SanctuaryWave", &ring, false);
        s.wave = &wave.addComponent<engine::SpriteRenderer>();
        s.wave->sprite = stage.sprite("field_wave");
        s.wave->sortingOrder = 4;
        s.wave->color = {1, 1, 0.85f, 0};
        return &root;
    };
    k.sound = "sanctuary";
    k.volume = 0.2f;
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("Sanctuary", sanctuaryKind());

}  // namespace
