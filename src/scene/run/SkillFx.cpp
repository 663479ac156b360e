/*
 * Turns the hero's skill state into afterimages, a veil, a ring, a flash and a camera shake. Each
 * frame update first looks for a new skill use, so a flash begun there is drawn by fade in the
 * same frame, and then moves the other effects on. lateUpdate applies the shake separately, on top
 * of where the camera already stands. The timers count down or up by the world's frame time, and
 * the drawn objects are optional.
 */
#include "scene/run/SkillFx.h"

#include <algorithm>
#include <cmath>

#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"

void SkillFx::update() {
    if (!ig) return;
    const float dt = world().time().deltaTime;
    watchUse();
    trail(dt);
    fade(dt);
    mark(dt);
}

/// Every use counts on the hero, paused or not; the big bang's flash starts with its use.
void SkillFx::watchUse() {
    const int uses = ig->pc ? ig->pc->uniqueUses : 0;
    const bool used = uses != lastUses_;
    lastUses_ = uses;
    if (!used || ig->uqd.name != UniqueSKillData::Name::BigBang) return;
    // A use during a running flash restarts it at full length. The shake is decided once here,
    // whereas fade asks for the calm setting every frame.
    flashLeft_ = kFlashSeconds;
    // Calmer effects keep the flash, softer, and drop the shake.
    shakeLeft_ = calm() ? 0 : kShakeSeconds;
}

bool SkillFx::calm() { return currentSettings().calmEffects; }

float SkillFx::flashAlpha(float left, bool calm) {
    const float fading = left / kFlashSeconds;
    if (!calm) return kFlashAlpha * fading;
    // Softer: a lower top, reached over a moment rather than at once, so no frame jumps to white.
    const float rising = std::min(1.0f, (kFlashSeconds - left) / kCalmFlashRise);
    // Taking the smaller of the two ramps gives a rise and then a fall: they cross about 0.095
    // seconds in, at 0.79, so alpha peaks near 0.24.
    return kCalmFlashAlpha * std::min(rising, fading);
}

void SkillFx::trail(float dt) {
    // Starting at full age makes every afterimage count as faded, so the loop below hides them
    // until they are used.
    if (ghostAge_.size() != ghosts.size()) ghostAge_.assign(ghosts.size(), kGhostLife);
    for (std::size_t i = 0; i < ghosts.size(); ++i) {
        ghostAge_[i] += dt;
        const float left = 1 - std::min(ghostAge_[i] / kGhostLife, 1.0f);
        ghosts[i]->color.a = kGhostAlpha * left;
        if (left <= 0 && ghosts[i]->gameObject().activeSelf()) ghosts[i]->gameObject().setActive(false);
    }
    const PlayerController* pc = ig->pc;
    sinceGhost_ += dt;
    // Checked after the ageing loop, so afterimages already placed go on fading when a rush ends.
    if (!pc || pc->rushes <= 0 || !heroSprite || ghosts.empty() || InGameManager::isStop) return;
    if (sinceGhost_ < kGhostEvery) return;
    // Restarts from 0 without carrying the excess, so at 60 frames per second one appears every
    // third frame, 0.05 seconds apart.
    sinceGhost_ = 0;
    engine::SpriteRenderer& g = *ghosts[nextGhost_];
    ghostAge_[nextGhost_] = 0;
    nextGhost_ = (nextGhost_ + 1) % ghosts.size();
    g.sprite = heroSprite->sprite;
    g.flipX = heroSprite->flipX;
    g.gameObject().transform().setPosition(heroSprite->transform().position());
    g.gameObject().setActive(true);
}

void SkillFx::fade(float dt) {
    if (veil) {
        const bool hidden = ig->pc && ig->pc->stealths > 0;
        const float target = hidden ? kVeilAlpha : 0;
        // Closes a share of the gap each frame, about 13% at 60 frames per second; the cap at 1
        // stops a frame longer than 0.125 seconds from overshooting.
        veil->color.a += (target - veil->color.a) * std::min(1.0f, dt * 8);
    }
    if (flash) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        flash->color.a = flashLeft_ > 0 ? flashAlpha(flashLeft_, calm()) : 0;
    }
}

void SkillFx::mark(float dt) {
    if (!ring) return;
    const bool hidden = ig->pc && ig->pc->stealths > 0 && heroSprite;
    if (hidden != ring->gameObject().activeSelf()) ring->gameObject().setActive(hidden);
    if (!hidden) {
        ringClock_ = 0;
        return;
    }
    ringClock_ += dt;
    const float pulse = 0.5f + 0.5f * std::sin(ringClock_ * 6.0f);
    // The pulse runs from 0 to 1, so alpha swings between 0.385 and 0.7.
    ring->color.a = kRingAlpha * (0.55f + 0.45f * pulse);
    const float size = kRingScale * (1.0f + 0.08f * pulse);
    ring->transform().setLocalScale({size, size, 1});
    ring->transform().setPosition(heroSprite->transform().position());
}

void SkillFx::lateUpdate() {
    if (shakeLeft_ <= 0) return;
    const float dt = world().time().deltaTime;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    shakeClock_ += dt;
    engine::Camera* cam = world().mainCamera();
    if (!cam) return;
    // A fixed wobble rather than random numbers: the game's one random source stays the run's.
    const float a = kShakeUnits * shakeLeft_ / kShakeSeconds;
    const engine::Vector3 p = cam->transform().position();
    // The offset is added to the current position, so the camera must be placed anew each frame or
    // the wobble would pile up. It shrinks with the time left: 0.175 seconds to go gives 0.09
    // units.
    cam->transform().setPosition({p.x + a * std::sin(shakeClock_ * 71.0f), p.y + a * std::cos(shakeClock_ * 53.0f), p.z});
}
