/*
 * Runs particle systems inside a World and checks how many particles live, where they are and what
 * they draw. Settings are chosen so that the result can be worked out by hand: fixed lifetimes, a
 * rate or bursts, and often no speed or spread. Particles are born from the rate, from timed
 * bursts or from a direct emit, age with each runFrame, and reach the screen when submit writes
 * quads into a batch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// Equal minimum and maximum lifetimes take chance out of when particles die, so counts follow from
// rate and time alone.
ParticleSettings stream(int capacity, float rate, float lifetime) {
    ParticleSettings s;
    s.capacity = capacity;
    s.emissionRate = rate;
    s.lifetimeMin = s.lifetimeMax = lifetime;
    return s;
}

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.runFrame(kFrame);
}
}  // namespace

TEST(ParticleSystem, NeverHoldsMoreThanItsCapacity) {
    World w;
    // A life of 10 s outlasts the 2 s run, so no particle dies and the burst of 500 alone would
    // overfill the 50 places.
    ParticleSettings s = stream(50, 1000, 10);
    s.bursts = {{0.0f, 500}};
    auto& ps = w.createObject("Sparks").addComponent<ParticleSystem>(s);
    EXPECT_EQ(ps.capacity(), 50);
    for (int i = 0; i < 120; ++i) {
        w.runFrame(kFrame);
        ASSERT_LE(ps.particleCount(), 50) << "frame " << i;
    }
    EXPECT_EQ(ps.particleCount(), 50);
    ps.emit(10);
    EXPECT_EQ(ps.particleCount(), 50) << "a full system drops new particles";
    // Settings can be changed while the system runs, but a larger capacity makes no more room.
    ps.settings.capacity = 5000;
    ps.emit(10);
    EXPECT_EQ(ps.capacity(), 50) << "the capacity is fixed when the component is made";
}

TEST(ParticleSystem, EmitsAtItsRateAndARateChangeTakesEffect) {
    World w;
    // A life of 100 s means that nothing dies here, so the living count equals the total emitted.
    auto& ps = w.createObject("Trail").addComponent<ParticleSystem>(stream(10000, 30, 100));
    frames(w, 120);
    EXPECT_NEAR(ps.particleCount(), 60, 1) << "30 a second for 2 seconds";

    // Doubled and halved, as an effect that speeds up for a while does: back to the same rate.
    ps.setEmissionRate(ps.emissionRate() * 2);
    EXPECT_FLOAT_EQ(ps.emissionRate(), 60);
    frames(w, 60);
    // The 60 from before plus 60 from one second at the doubled rate. The slack of 1 covers
    // rounding in the emission sum.
    EXPECT_NEAR(ps.particleCount(), 120, 1);
    ps.setEmissionRate(ps.emissionRate() * 0.5f);
    EXPECT_FLOAT_EQ(ps.emissionRate(), 30);
    frames(w, 60);
    EXPECT_NEAR(ps.particleCount(), 150, 1);

    ps.setEmissionRate(0);
    frames(w, 60);
    EXPECT_NEAR(ps.particleCount(), 150, 1);
    ps.setEmissionRate(-5);
    EXPECT_EQ(ps.emissionRate(), 0) << "no negative rate";
}

TEST(ParticleSystem, ParticlesDieAtTheEndOfTheirLife) {
    World w;
    auto& ps = w.createObject("Puff").addComponent<ParticleSystem>(stream(1000, 60, 0.5f));
    frames(w, 120);
    // 60 a second times 0.5 s gives 30, with births and deaths in balance.
    EXPECT_NEAR(ps.particleCount(), 30, 1) << "a steady state of rate times lifetime";
    for (int i = 0; i < ps.particleCount(); ++i) EXPECT_LT(ps.particleAge(i), 0.5f);
}

TEST(ParticleSystem, PlayAndStop) {
    World w;
    auto& ps = w.createObject("Fx").addComponent<ParticleSystem>(stream(1000, 60, 0.5f));
    EXPECT_TRUE(ps.isPlaying()) << "plays when its object becomes active";
    frames(w, 30);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive()) << "living particles finish their lives";
    const int before = ps.particleCount();
    frames(w, 1);
    EXPECT_LT(ps.particleCount(), before + 1) << "nothing new after stop";
    // 30 frames are 0.5 s, a whole lifetime, so even a particle born in the last frame before the
    // stop is gone.
    frames(w, 30);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
    ps.play();
    frames(w, 30);
    EXPECT_NEAR(ps.particleCount(), 30, 1);

    ParticleSettings idle = stream(100, 60, 1);
    idle.playOnAwake = false;
    auto& quiet = w.createObject("Quiet").addComponent<ParticleSystem>(idle);
    frames(w, 30);
    EXPECT_EQ(quiet.particleCount(), 0);
    EXPECT_FALSE(quiet.isPlaying());
}

TEST(ParticleSystem, CycleWithBurstsStopsAtItsEndAndPlayRestartsIt) {
    World w;
    ParticleSettings s = stream(100, 0, 5);
    s.looping = false;
    s.duration = 0.5f;
    // The life of 5 s keeps every particle, so the counts add up: 5 after the first frame, 8 after
    // 21 frames (0.35 s), and 10 once 41 frames have passed the end at 0.5 s.
    s.bursts = {{0.0f, 5}, {0.25f, 3}, {0.5f, 2}};
    auto& ps = w.createObject("Hit").addComponent<ParticleSystem>(s);
    frames(w, 1);
    EXPECT_EQ(ps.particleCount(), 5);
    frames(w, 20);
    EXPECT_EQ(ps.particleCount(), 8);
    frames(w, 20);
    EXPECT_EQ(ps.particleCount(), 10) << "a burst at the very end still fires";
    EXPECT_FALSE(ps.isPlaying());
    frames(w, 30);
    EXPECT_EQ(ps.particleCount(), 10);
    // The 10 old particles live on, and the burst at time 0 adds 5.
    ps.play();
    frames(w, 1);
    EXPECT_EQ(ps.particleCount(), 15) << "play starts the cycle again";
    ps.play();   // mid-cycle, not looping: starts over, so every stab shows its burst
    frames(w, 1);
    EXPECT_EQ(ps.particleCount(), 20);

    s.looping = true;
    auto& loop = w.createObject("Loop").addComponent<ParticleSystem>(s);
    frames(w, 10);
    loop.play();   // looping and playing: goes on
    // 59 frames in all are 0.98 s: 10 from the first cycle, then 5 and 3 from the second, whose
    // last burst is still ahead. Had play started the cycle over at frame 10, there would be 23.
    frames(w, 49);
    EXPECT_EQ(loop.particleCount(), 18) << "a whole cycle and most of the next, each burst once";
}

TEST(ParticleSystem, PooledEffectPutsItselfAwayAndPlaysAgainWhenTaken) {
    World w;
    ParticleSettings s = stream(20, 0, 0.3f);
    s.looping = false;
    s.duration = 0.1f;
    s.bursts = {{0.0f, 6}};
    // The object is switched off only when the cycle has ended and no particle is left, here after
    // the 0.1 s cycle and the 0.3 s life of its burst.
    s.stopAction = ParticleStopAction::Deactivate;
    auto& pool = w.createObject("Pool");
    // Created inactive, so playing on awake waits until the object is taken from the pool.
    auto& fx = w.createObject("Hit0", &pool, false);
    auto& ps = fx.addComponent<ParticleSystem>(s);
    frames(w, 10);
    EXPECT_EQ(ps.particleCount(), 0) << "inactive in its pool";
    fx.setActive(true);
    frames(w, 1);
    EXPECT_EQ(ps.particleCount(), 6);
    frames(w, 30);
    EXPECT_FALSE(fx.activeSelf()) << "back in the pool once the last particle died";
    fx.setActive(true);
    frames(w, 1);
    EXPECT_EQ(ps.particleCount(), 6) << "taken again, it plays again";
    fx.setActive(false);
    EXPECT_EQ(ps.particleCount(), 0) << "deactivation clears it";
}

TEST(ParticleSystem, MovesInWorldSpaceUnderGravityAlongTheEmitterDirection) {
    World w;
    // A rate of 0 leaves the particle from emit as the only one, so index 0 below is certain to be
    // it.
    ParticleSettings s = stream(10, 0, 10);
    s.speedMin = s.speedMax = 2;
    s.directionDegrees = 0;
    s.spreadDegrees = 0;
    s.gravity = {0, -10};
    auto& ob = w.createObject("Gun");
    ob.transform().setPosition({1, 1, 0});
    ob.transform().setLocalRotation(Quaternion::aboutZ(90));   // points up: the direction turns with it
    auto& ps = ob.addComponent<ParticleSystem>(s);
    ps.emit(1);
    ob.transform().setPosition({50, 50, 0});   // the emitter moves away; the particle stays in the world
    for (int i = 0; i < 30; ++i) w.runFrame(kFrame);
    const Vector2 p = ps.particlePosition(0);
    const float t = 0.5f;
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    // At 0.5 s this is 1 + 1 - 1.25 = 0.75. Moving in steps of one frame differs a little from the
    // exact curve, and the tolerance of 0.1 allows for that.
    EXPECT_NEAR(p.y, 1.0f + 2 * t - 0.5f * 10 * t * t, 0.1f) << "thrown up, falling back";
}

TEST(ParticleSystem, SameSeedSameParticles) {
    // Builds a new World on each call, so the seed is the only thing that differs between runs.
    auto run = [](std::uint64_t seed) {
        World w(seed);
        ParticleSettings s = stream(200, 100, 2);
        s.speedMin = 0.5f;
        s.speedMax = 3;
        s.shapeRadius = 1;
        auto& ps = w.createObject("Fx").addComponent<ParticleSystem>(s);
        for (int i = 0; i < 60; ++i) w.runFrame(kFrame);
        std::vector<float> out;
        for (int i = 0; i < ps.particleCount(); ++i) {
            out.push_back(ps.particlePosition(i).x);
            out.push_back(ps.particlePosition(i).y);
        }
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // About 100 particles with two coordinates each are expected, so the comparisons above can't
    // pass on empty lists.
    EXPECT_GT(a.size(), 100u);
}

TEST(ParticleSystem, DrawsEachParticleWithItsSizeAndColourOverLife) {
    World w;
    ParticleSettings s = stream(10, 0, 1);
    // Without speed the particles stay at the emitter, so the centre of the quad must be the
    // object's position.
    s.speedMin = s.speedMax = 0;
    s.sizeMin = s.sizeMax = 0.4f;
    s.sizeEndFactor = 0;
    s.colorStart = {1, 0, 0, 1};
    s.colorEnd = {0, 0, 1, 0};
    s.sortingOrder = 3;
    auto& ob = w.createObject("Glow");
    ob.transform().setPosition({2, 3, 0});
    auto& ps = ob.addComponent<ParticleSystem>(s);
    ps.emit(2);
    // 30 frames are 0.5 s of a 1 s life, so colour, alpha and size each stand half way between
    // their start and end values.
    for (int i = 0; i < 30; ++i) w.runFrame(kFrame);   // half their life
    SpriteBatch batch;
    ps.submit(batch);
    ASSERT_EQ(batch.quads().size(), 2u);
    const Quad& q = batch.quads()[0];
    EXPECT_NEAR(q.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(q.color.b, 0.5f, 0.01f);
    EXPECT_NEAR(q.color.a, 0.5f, 0.01f);
    // Corners 0 and 2 lie diagonally opposite, so their difference is the width and their mean is
    // the centre.
    EXPECT_NEAR(q.corners[2].x - q.corners[0].x, 0.2f, 0.005f) << "half way from 0.4 to 0";
    EXPECT_NEAR((q.corners[0].x + q.corners[2].x) / 2, 2.0f, 1e-4f);
    EXPECT_EQ(q.order, 3);
    EXPECT_FALSE(ps.isScreenSpace());

    Texture tex;
    tex.width = tex.height = 8;
    Sprite dot{"dot", &tex, 0, 0, 8, 8, {0.5f, 0.5f}, 16};
    // With a sprite the quad carries its texture but keeps the width of 0.2: the particle's size
    // decides, not the sprite's own.
    ps.settings.sprite = &dot;
    SpriteBatch sprites;
    ps.submit(sprites);
    ASSERT_EQ(sprites.quads().size(), 2u);
    EXPECT_EQ(sprites.quads()[0].texture, &tex);
    EXPECT_NEAR(sprites.quads()[0].corners[2].x - sprites.quads()[0].corners[0].x, 0.2f, 0.005f);
}
