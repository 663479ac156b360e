/*
 * Plays sounds through pooled players in a simulated world and checks when each is cut off and
 * returned to the pool. A player is created inactive, which marks it as free; play() takes it from
 * the pool, activates it and hands it a clip, and stepping the world's frames lets the cut-off
 * time pass. No real time is involved.
 */
#include <gtest/gtest.h>

#include "data/AudioController.h"
#include "data/Pool.h"
#include "engine/core/World.h"

namespace {
// At 100 samples a second, 300 samples last 3 s, far longer than the tests run, so a sound that
// stops was cut and did not simply end.
engine::AudioClip silence(const char* name, std::size_t samples) {
    engine::AudioClip c;
    c.name = name;
    c.sampleRate = 100;
    c.samples.assign(samples, 0.0f);
    return c;
}

struct Sounds : ::testing::Test {
    engine::World world;
    engine::AudioClip longClip = silence("long", 300);    // 3 s
    engine::AudioClip otherClip = silence("other", 300);
    engine::GameObject& pool = world.createObject("AudioPool");

    engine::GameObject& player() {
        auto& o = world.createObject("Sound", &pool, false);
        o.addComponent<engine::AudioSource>();
        o.addComponent<AudioController>();
        return o;
    }
    void runUntil(double t) {
        while (world.time().time + 1e-9 < t) world.runFrame(1.0f / 60.0f);
    }
    /// What the run's sound call does: take a free player, activate it, set it playing.
    engine::GameObject& play(const engine::AudioClip& clip, float volume) {
        auto* o = Pool::getRest(Pool::getList(pool));
        o->setActive(true);
        o->getComponent<AudioController>()->setting(&clip, volume);
        return *o;
    }
};
}  // namespace

TEST_F(Sounds, ASoundIsCutHalfASecondAfterItStarts) {
    auto& p = player();
    auto& src = *p.getComponent<engine::AudioSource>();
    play(longClip, 0.2f);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(src.clip, &longClip);
    EXPECT_EQ(src.volume, 0.2f);
    runUntil(0.48);   // the last frame before 0.5
    EXPECT_TRUE(p.activeSelf());
    EXPECT_TRUE(src.isPlaying());
    runUntil(0.51);
    EXPECT_FALSE(p.activeSelf()) << "back in the pool";
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(Sounds, ASecondCallOnAPoolOfOneIsCutByTheFirstFade) {
    auto& p = player();
    auto& src = *p.getComponent<engine::AudioSource>();
    play(longClip, 1);
    runUntil(0.3);
    EXPECT_EQ(&play(otherClip, 1), &p) << "the pool gives out its only player again";
    EXPECT_EQ(src.clip, &otherClip);
    EXPECT_TRUE(src.isPlaying());
    runUntil(0.48);   // the last frame before 0.5
    EXPECT_TRUE(src.isPlaying());
    runUntil(0.51);
    EXPECT_FALSE(src.isPlaying()) << "cut 0.2 s after the second start";
    EXPECT_FALSE(p.activeSelf());
    runUntil(1.0);
    EXPECT_FALSE(p.activeSelf());
}
