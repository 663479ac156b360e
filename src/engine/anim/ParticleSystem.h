#pragma once
// Particles in world space: emitted at the object's position at a rate and in bursts, moving
// under gravity, growing or shrinking and changing colour over their life. Simulated in the
// update phase from the World's Random, so a seeded run repeats exactly.
//
/// Capacity is fixed when the component is made and nothing allocates afterwards: a particle
/// that would exceed it is not emitted. Emitted particles stay where they were emitted when the
/// object moves on (a trail).
#include <vector>

#include "engine/render/SpriteBatch.h"

namespace engine {

struct ParticleBurst {
    float time = 0;              // seconds into the cycle
    int count = 1;
};

/// What happens once the system has stopped and its last particle has died.
enum class ParticleStopAction { None, Deactivate };   // Deactivate: back into its pool

struct ParticleSettings {
    int capacity = 64;                  // read when the component is made
    float duration = 1;                 // seconds of one emission cycle
    bool looping = true;                // a cycle that does not loop stops emitting at its end
    bool playOnAwake = true;            // plays each time the object becomes active
    float emissionRate = 10;            // particles a second
    std::vector<ParticleBurst> bursts;
    float lifetimeMin = 1, lifetimeMax = 1;     // seconds
    float speedMin = 1, speedMax = 1;           // world units a second
    float directionDegrees = 90;        // 0 = right, turned with the object
    float spreadDegrees = 360;          // width of the cone of directions
    float shapeRadius = 0;              // emitted from a disc of this radius
    float sizeMin = 0.2f, sizeMax = 0.2f;       // world units at birth
    float sizeEndFactor = 1;            // size at death over size at birth
    Color colorStart = Color::white();
    Color colorEnd = Color::white();
    Vector2 gravity{};                  // world units a second squared
    const Sprite* sprite = nullptr;     // not owned; none draws plain squares
    int sortingOrder = 0;
    ParticleStopAction stopAction = ParticleStopAction::None;
};

class ParticleSystem : public Renderable {
public:
    explicit ParticleSystem(ParticleSettings settings = {});
    const char* typeName() const override { return "ParticleSystem"; }

    ParticleSettings settings;          // may change while playing, except the capacity

    // Emission
    float emissionRate() const { return settings.emissionRate; }       // particles a second
    void setEmissionRate(float perSecond);                             // from the next update
    void play();              // starts a cycle; a looping system that plays already goes on
    void stop();              // stops emitting; living particles finish their lives
    void clear();             // removes every particle
    void emit(int count);     // this many at once, now
    bool isPlaying() const { return playing_; }                        // emitting
    bool isAlive() const { return playing_ || count_ > 0; }            // emitting or particles left

    // Particles
    int capacity() const { return static_cast<int>(life_.size()); }
    int particleCount() const { return count_; }
    Vector2 particlePosition(int i) const { return {px_[idx(i)], py_[idx(i)]}; }
    float particleAge(int i) const { return age_[idx(i)]; }

    void simulate(float dt);  // what update() runs with the frame's time

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void submit(SpriteBatch& batch) const override;

private:
    static std::size_t idx(int i) { return static_cast<std::size_t>(i); }
    void spawn();
    void fireBursts(double from, double to, bool closedEnd);   // bursts with from <= time < to

    // Plain arrays of `capacity`; the first count_ are alive.
    std::vector<float> px_, py_, vx_, vy_, age_, life_, size_;
    int count_ = 0;
    bool playing_ = false;
    bool played_ = false;       // played since its object became active: the stop action may act
    double cycleTime_ = 0;      // seconds into the current cycle
    double emitDebt_ = 0;       // fractional particles owed by the rate
};

}  // namespace engine
