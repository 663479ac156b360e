/*
 * Keeps the living particles packed at the front of parallel arrays: a spawn appends at count_,
 * and a death moves the last particle into the gap. Each update runs simulate(), which first ages
 * and moves the particles, then emits bursts and the rate's share, and last applies the stop
 * action. Particles emitted there therefore first move in the next step. submit() only reads the
 * arrays and draws them.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>


#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
/// Shortest cycle: a zero duration would wrap forever.
constexpr double kMinDuration = 1e-3;
}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings s) : settings(std::move(s)) {
    // A negative capacity counts as 0. The arrays must keep one common size, because a single
    // index addresses a particle in each of them.
    const auto n = static_cast<std::size_t>(std::max(settings.capacity, 0));
    for (auto* v : {&px_, &py_, &vx_, &vy_, &age_, &life_, &size_}) v->assign(n, 0.0f);
}

void ParticleSystem::setEmissionRate(float perSecond) {
    // A NaN or infinite rate would stay in emitDebt_, which carries over from step to step, and a
    // negative one would build a debt to work off first; they become 0.
    settings.emissionRate = std::isfinite(perSecond) ? std::max(perSecond, 0.0f) : 0.0f;
}

void ParticleSystem::play() {
    // A cycle that does not loop starts again from 0 even while it plays. Living particles are
    // kept either way.
    if (playing_ && settings.looping) return;
    playing_ = true;
    played_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { count_ = 0; }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && count_ < capacity(); ++i) spawn();
}

void ParticleSystem::spawn() {
    if (count_ >= capacity()) return;   // full: this one is not emitted
    Random& rng = world().random();
    const ParticleSettings& s = settings;
    const std::size_t i = idx(count_++);
    const Vector3 origin = transform().position();
    const float half = s.spreadDegrees * 0.5f;
    // The object's rotation turns the whole cone. Unturned, with direction 90 and spread 60, the
    // angle stays within 30 degrees of 90.
    const float deg = transform().eulerAngles().z + s.directionDegrees + rng.range(-half, half);
    const float speed = rng.range(s.speedMin, s.speedMax);
    const float rad = deg * Mathf::Deg2Rad;
    float ox = 0, oy = 0;
    if (s.shapeRadius > 0) {
        // Uniform over the disc: the square root keeps the middle from crowding.
        const float r = s.shapeRadius * std::sqrt(rng.value());
        const float a = rng.range(0.0f, 360.0f) * Mathf::Deg2Rad;
        ox = r * std::cos(a);
        oy = r * std::sin(a);
    }
    px_[i] = origin.x + ox;
    py_[i] = origin.y + oy;
    vx_[i] = std::cos(rad) * speed;
    vy_[i] = std::sin(rad) * speed;
    age_[i] = 0;
    // The lower bound keeps the life above zero, because submit() divides the age by it.
    life_[i] = std::max(rng.range(s.lifetimeMin, s.lifetimeMax), 1e-4f);
    size_[i] = rng.range(s.sizeMin, s.sizeMax);
}

// The range leaves out `to`, so a burst on the border of two steps fires once: steps 0 to 0.25 and
// 0.25 to 0.5 fire one at 0.25 only in the second. closedEnd adds `to` itself, for the end of a
// cycle that no later step would cover.
void ParticleSystem::fireBursts(double from, double to, bool closedEnd) {
    for (const ParticleBurst& b : settings.bursts)
        if (b.time >= from && (b.time < to || (closedEnd && b.time <= to))) emit(b.count);
}

void ParticleSystem::simulate(float dt) {
    // Written this way round so that NaN is turned away too.
    if (!(dt > 0)) return;
    const float gx = settings.gravity.x * dt, gy = settings.gravity.y * dt;
    for (int k = 0; k < count_;) {
        const std::size_t i = idx(k);
        age_[i] += dt;
        if (age_[i] >= life_[i]) {
            // Dead: the last living particle takes its place.
            const std::size_t last = idx(--count_);
            px_[i] = px_[last], py_[i] = py_[last], vx_[i] = vx_[last], vy_[i] = vy_[last];
            age_[i] = age_[last], life_[i] = life_[last], size_[i] = size_[last];
            // k stays, since the particle now in this slot came from the end and has not been aged
            // in this step.
            continue;
        }
        vx_[i] += gx;
        vy_[i] += gy;
        px_[i] += vx_[i] * dt;
        py_[i] += vy_[i] * dt;
        ++k;
    }

    if (playing_) {
        const double length = std::max(static_cast<double>(settings.duration), kMinDuration);
        const double t0 = cycleTime_, t1 = t0 + dt;
        const bool ends = !settings.looping && t1 >= length;
        // The rate pays only up to the end of a cycle that does not loop: with length 1, t0 0.75
        // and dt 0.5 it counts 0.25 s.
        const double until = ends ? length : t1;
        fireBursts(t0, std::min(t1, length), t1 >= length);   // a burst at the very end fires as the cycle ends
        // The part of the step after the wrap: with length 1, t0 0.75 and dt 0.5, the call above
        // covers 0.75 to 1 and this one 0 to 0.25.
        if (settings.looping && t1 >= length) fireBursts(0, std::fmod(t1, length), false);
        // At 10 a second, a step of 0.25 s owes 2.5 particles: 2 are emitted and 0.5 is carried
        // over. The whole part is taken off even when emit() finds no room, so particles missed
        // while full are not made up later.
        emitDebt_ += static_cast<double>(settings.emissionRate) * (until - t0);
        const auto n = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= n;
        emit(n);
        cycleTime_ = settings.looping ? std::fmod(t1, length) : until;
        if (ends) playing_ = false;
    }

    // played_ lets this act once per play, and keeps a system that has not played yet from
    // switching its object off at the first update.
    if (!playing_ && count_ == 0 && played_ && settings.stopAction == ParticleStopAction::Deactivate) {
        played_ = false;
        gameObject().setActive(false);
    }
}

void ParticleSystem::onEnable() {
    played_ = false;
    if (settings.playOnAwake) {
        // With the flag still set, play() would return at once for a looping system and keep the
        // old cycle time.
        playing_ = false;   // start a fresh cycle, looping or not
        play();
    }
}

void ParticleSystem::onDisable() {
    playing_ = false;
    clear();
}

void ParticleSystem::update() { simulate(world().time().deltaTime); }

void ParticleSystem::submit(SpriteBatch& batch) const {
    const ParticleSettings& s = settings;
    const Sprite* sprite = s.sprite && s.sprite->w > 0 && s.sprite->h > 0 ? s.sprite : nullptr;
    for (int k = 0; k < count_; ++k) {
        const std::size_t i = idx(k);
        const float u = std::clamp(age_[i] / life_[i], 0.0f, 1.0f);
        const float size = size_[i] * Mathf::lerpUnclamped(1.0f, s.sizeEndFactor, u);
        if (size <= 0) continue;
        const Color c = Mathf::lerp(s.colorStart, s.colorEnd, u);
        if (sprite) {
            // The size is the drawn width, and one scale for both axes keeps the proportions: a
            // sprite 2 wide and 1 high at size 1 is drawn 1 by 0.5.
            const float scale = size / sprite->worldWidth();
            batch.drawSprite(*sprite, {px_[i], py_[i]}, 0, {scale, scale}, c, false, s.sortingOrder);
        } else {
            const float h = size * 0.5f;
            const Vector2 corners[4] = {{px_[i] - h, py_[i] - h}, {px_[i] + h, py_[i] - h}, {px_[i] + h, py_[i] + h},
                                        {px_[i] - h, py_[i] + h}};
            batch.drawRect(corners, c, s.sortingOrder);
        }
    }
}

}  // namespace engine
