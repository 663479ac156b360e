/*
 * Runs the Mixer as a system of a World and checks the samples it writes and the playback state it
 * reports back to the sources. Most tests open it offline at 100 Hz and call mix themselves, so
 * one output frame is 0.01 s and results do not depend on a sound card. Changes made on a source
 * reach the mixing side at a sync, and position and end of play come back the same way, which is
 * why Rig::pull syncs on both sides of a mix. The remaining tests cover a source without a mixer,
 * a missing device, SDL's callback thread and the order of destruction.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// Sample i holds 0.1 * (i + 1), so ramp(4, 100) is 0.1, 0.2, 0.3, 0.4. No two samples are equal
// and none is 0, so an output value tells which clip position it came from and cannot be mistaken
// for silence.
AudioClip ramp(int n, int rate) {
    AudioClip c;
    c.name = "ramp";
    c.sampleRate = rate;
    for (int i = 0; i < n; ++i) c.samples.push_back(0.1f * static_cast<float>(i + 1));
    return c;
}

// The world owns the source, src just points to it. Members are destroyed in reverse order, so the
// mixer goes before the world it was added to. Pass offline = false when the test opens a device
// itself.
struct Rig {
    World world;
    Mixer mixer;
    AudioSource* src = nullptr;
    explicit Rig(bool offline = true) {
        world.addSystem(mixer);
        if (offline) mixer.openOffline(100);
        src = &world.createObject("Speaker").addComponent<AudioSource>();
    }
    // The first sync hands over what the test changed on its sources, the second brings back
    // position and end of play, so the caller may check the source right after. The result is
    // interleaved, left then right: pull(6) returns 12 floats.
    std::vector<float> pull(int frames) {
        mixer.sync();
        // Filled with 9, a value no test here expects, so a sample that mix leaves unwritten shows
        // up instead of passing for silence.
        std::vector<float> out(2 * static_cast<std::size_t>(frames), 9.0f);
        mixer.mix(out.data(), frames);
        mixer.sync();
        return out;
    }
    // Left samples sit at the even indexes. Expects whole stereo frames, as pull returns them.
    static std::vector<float> left(const std::vector<float>& stereo) {
        std::vector<float> l;
        for (std::size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
        return l;
    }
};

// A size mismatch leaves this helper before the loop can index past the shorter vector. ASSERT
// returns from the helper alone, so the calling test goes on.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " at " << i;
}
}  // namespace

TEST(Mixer, MixesAKnownClipAtItsVolumeOnBothChannels) {
    Rig r;
    const AudioClip clip = ramp(4, 100);
    r.src->clip = &clip;
    // Set before play(), so the volume applies from the first sample with no glide: 0.5 * 0.1 =
    // 0.05.
    r.src->volume = 0.5f;
    r.src->play();
    const auto out = r.pull(6);
    for (std::size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]) << "same on left and right";
    expectNear(Rig::left(out), {0.05f, 0.10f, 0.15f, 0.20f, 0, 0}, "one pass, then silence");
    EXPECT_FALSE(r.src->isPlaying()) << "the source learns that its clip ended";
}

TEST(Mixer, ResamplesByTheClipRateAndLoopsAcrossTheSeam) {
    Rig r;
    const AudioClip half = ramp(3, 50);   // half the output rate: every other output sample is a midpoint
    r.src->clip = &half;
    r.src->loop = true;
    r.src->play();
    // The clip advances 50 / 100 = 0.5 samples per output frame, through positions 0, 0.5, 1, 1.5,
    // 2, 2.5, then 0, 0.5. Position 2.5 lies between the last sample and the first: (0.3 + 0.1) /
    // 2 = 0.2.
    expectNear(Rig::left(r.pull(8)), {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.2f, 0.1f, 0.15f},
               "interpolates, and from the last sample back towards the first");
    EXPECT_TRUE(r.src->isPlaying());
    // 8 frames are 0.08 s and the clip lasts 3 / 50 = 0.06 s, which leaves 0.02 s after the wrap.
    EXPECT_NEAR(r.src->playbackPosition, 0.02, 1e-9) << "8 output samples at 100 Hz, wrapped once at 0.06 s";
}

TEST(Mixer, PitchPlaysTheClipFasterOrSlower) {
    struct Case {
        float pitch;
        std::vector<float> want;
    };
    const AudioClip clip = ramp(4, 100);
    // Pitch 2 reads samples 0 and 2, then reaches the end at 4. Pitch 0.5 reads positions 0, 0.5,
    // 1 and 1.5, so four frames later it is halfway through and still playing.
    for (const Case& c : {Case{2.0f, {0.1f, 0.3f, 0, 0}}, Case{0.5f, {0.1f, 0.15f, 0.2f, 0.25f}}}) {
        // A fresh rig for each case, so no position or fading sound is left from the one before.
        Rig r;
        r.src->clip = &clip;
        r.src->pitch = c.pitch;
        r.src->play();
        expectNear(Rig::left(r.pull(4)), c.want, c.pitch > 1 ? "every other sample, done in half the time"
                                                             : "midpoints between samples, twice as long");
        EXPECT_EQ(r.src->isPlaying(), c.pitch < 1);
    }
}

// With no mixer in the world the source moves its own position by frame time times pitch: 24
// frames are 0.4 s, and 0.4 * 1.25 = 0.5 s of clip.
TEST(Mixer, WithoutAMixerPitchScalesHowFastTheClipAdvances) {
    World world;
    auto& src = world.createObject("Speaker").addComponent<AudioSource>();
    AudioClip second;
    second.sampleRate = 100;
    second.samples.assign(100, 0.5f);   // one second long
    src.clip = &second;
    src.pitch = 1.25f;
    src.play();
    for (int i = 0; i < 24; ++i) world.runFrame(1.0f / 60);   // 0.4 s
    // One frame moves the clip by 1.25 / 60, about 0.021 s, so the tolerance allows for one frame
    // more or less.
    EXPECT_NEAR(src.playbackPosition, 0.5, 0.03);
    for (int i = 0; i < 27; ++i) world.runFrame(1.0f / 60);   // 0.85 s in all
    EXPECT_FALSE(src.isPlaying()) << "one second of clip is over after 0.8 s";
}

TEST(Mixer, StopFadesOutInsteadOfCuttingAndVolumeChangesGlide) {
    Rig r;
    AudioClip tone;
    tone.sampleRate = 100;
    // All samples are 1, so the output is the gain itself. Looping keeps the clip's end out of the
    // picture.
    tone.samples.assign(2000, 1.0f);
    r.src->clip = &tone;
    r.src->loop = true;
    r.src->play();
    EXPECT_NEAR(r.pull(1)[0], 1.0f, 1e-6f) << "a new play starts at full gain: the clip shapes its own attack";

    r.src->volume = 0.0f;
    auto glide = Rig::left(r.pull(300));
    // The gain moves by 1/256 per output frame, whatever the rate. The way from 1 to 0 takes 256
    // frames, about 5 ms at 48 kHz but 2.56 s at this test's 100 Hz, hence the pulls of 300.
    EXPECT_NEAR(glide[0], 1.0f - 1.0f / 256, 1e-5f) << "one step of the glide per sample";
    EXPECT_EQ(glide.back(), 0.0f) << "the new volume is reached within about 5 ms";
    EXPECT_TRUE(r.src->isPlaying()) << "a source at volume 0 plays on";

    r.src->volume = 1.0f;
    // Lets the gain climb all the way back to 1, so that the fade after stop() starts from full
    // level.
    r.pull(300);
    r.src->stop();
    const auto tail = Rig::left(r.pull(400));
    EXPECT_GT(tail[0], 0.9f) << "no cut";
    // Equal neighbours are allowed, as the tail stays flat once it has reached 0.
    for (std::size_t i = 1; i < tail.size(); ++i) ASSERT_LE(tail[i], tail[i - 1]) << "fades down, at " << i;
    // Past the 256 steps of the fade, where the gain has to be exactly 0 and not merely small.
    EXPECT_EQ(tail[260], 0.0f);
    EXPECT_FALSE(r.src->isPlaying());
    EXPECT_EQ(r.src->playbackPosition, 0.0);
    const auto after = r.pull(10);
    for (float s : after) EXPECT_EQ(s, 0.0f);
}

TEST(Mixer, MusicSwitchAndMasterVolumeScaleTheirBuses) {
    Rig r;
    AudioClip dc;
    dc.sampleRate = 100;
    dc.samples.assign(100, 0.4f);
    auto& music = r.world.createObject("Music").addComponent<AudioSource>();
    music.bus = AudioBus::Music;
    // Both sources play the same constant clip, so the output is 0.4 times the sum of their two
    // gains, at first 0.4 + 0.4 = 0.8.
    for (AudioSource* s : {r.src, &music}) {
        s->clip = &dc;
        s->loop = true;
        s->play();
    }
    EXPECT_NEAR(r.pull(1)[0], 0.8f, 1e-6f);
    r.mixer.setMusicOn(false);
    // Index 598 is the left sample of the last of the 300 frames, later than the 256 steps a full
    // gain glide takes.
    EXPECT_NEAR(r.pull(300)[598], 0.4f, 1e-6f) << "only the effect sounds";
    EXPECT_TRUE(music.isPlaying()) << "muted, not stopped: switching back resumes it";
    r.mixer.setMusicOn(true);
    r.mixer.setMusicVolume(0.5f);
    r.mixer.setMasterVolume(0.5f);
    // The master volume scales both buses, the music volume just its own: 0.4 * 0.5 = 0.2 for the
    // effect plus 0.4 * 0.5 * 0.5 = 0.1 for the music.
    EXPECT_NEAR(r.pull(300)[598], 0.4f * 0.5f + 0.4f * 0.25f, 1e-6f);
    r.mixer.setMasterVolume(7.0f);
    EXPECT_EQ(r.mixer.masterVolume(), 1.0f) << "clamped";
}

TEST(Mixer, SourcesJoinWhenEnabledAndLeaveWhenDisabledOrDestroyed) {
    Rig r;
    EXPECT_EQ(r.mixer.sourceCount(), 1u);
    auto& pooled = r.world.createObject("Pooled", nullptr, false);
    auto& s = pooled.addComponent<AudioSource>();
    EXPECT_EQ(r.mixer.sourceCount(), 1u) << "an inactive object's source is not mixed";
    const AudioClip clip = ramp(50, 100);
    s.clip = &clip;
    // Set while the object is still inactive, so that the activation below finds it.
    s.playOnAwake = true;
    pooled.setActive(true);
    EXPECT_EQ(r.mixer.sourceCount(), 2u);
    EXPECT_TRUE(s.isPlaying()) << "plays each time its object becomes active";
    pooled.setActive(false);
    EXPECT_EQ(r.mixer.sourceCount(), 1u);
    EXPECT_FALSE(s.isPlaying());
    pooled.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    pooled.removeComponent(s);
    // The count is checked after a frame has run. The test does not demand that removeComponent
    // alone takes the source out at once.
    r.world.runFrame(1.0f / 60);
    EXPECT_EQ(r.mixer.sourceCount(), 1u);
}

TEST(Mixer, EitherMayGoFirstWhenTearingDown) {
    // Under the address sanitizer a stale pointer either way would be a use after free.
    auto world = std::make_unique<World>();
    auto mixer = std::make_unique<Mixer>();
    world->addSystem(*mixer);
    mixer->openOffline(100);
    auto& src = world->createObject("S").addComponent<AudioSource>();
    const AudioClip clip = ramp(10, 100);
    src.clip = &clip;
    src.play();
    // Makes the mixer take up the playing source, so that it has something to let go of when the
    // world is destroyed first.
    mixer->sync();
    world.reset();
    EXPECT_EQ(mixer->sourceCount(), 0u) << "destroyed sources leave the mixer";
    mixer.reset();

    World w2;
    auto m2 = std::make_unique<Mixer>();
    w2.addSystem(*m2);
    auto& s2 = w2.createObject("S").addComponent<AudioSource>();
    // The other order: w2 still has the mixer among its systems, and is itself destroyed at the
    // end of the test. Both the setActive below and that destruction run with the mixer gone.
    m2.reset();
    s2.gameObject().setActive(false);   // must not reach the destroyed mixer
    EXPECT_FALSE(s2.isPlaying());
}

TEST(Mixer, WithoutADeviceSourcesKeepTimeAndTheGameRuns) {
    // Has to come before openDevice, where SDL picks its driver. The setting outlives the test, so
    // a later test that opens a device must set its own, as the next one does.
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::setEcho(false);
    // Empties the log, so that the message found below can come from this test alone.
    Log::clear();
    Rig r(false);
    EXPECT_FALSE(r.mixer.openDevice());
    EXPECT_FALSE(r.mixer.hasDevice());
    EXPECT_FALSE(r.mixer.drivesPlayback());
    EXPECT_TRUE(Log::contains("playing silently"));
    const AudioClip clip = ramp(100, 100);   // one second
    r.src->clip = &clip;
    r.src->play();
    for (int i = 0; i < 30; ++i) r.world.runFrame(1.0f / 60);
    EXPECT_NEAR(r.src->playbackPosition, 0.5, 1e-4) << "advanced by game time instead";
    // 61 frames in all, one more than the clip's 60, so rounding in the float frame time cannot
    // leave the source just short of the end.
    for (int i = 0; i < 31; ++i) r.world.runFrame(1.0f / 60);
    EXPECT_FALSE(r.src->isPlaying());
    Log::setEcho(true);
}

TEST(Mixer, RealDeviceCallbackAdvancesSourcesOnItsOwnThread) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    Rig r(false);
    if (!r.mixer.openDevice(48000)) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_TRUE(r.mixer.hasDevice());
    AudioClip clip;
    clip.sampleRate = 48000;
    // Ten seconds of sound, far more than the test runs, so the position does not wrap and can be
    // compared with plain bounds.
    clip.samples.assign(48000 * 10, 0.25f);
    r.src->clip = &clip;
    r.src->loop = true;
    r.src->play();
    // The logic thread keeps syncing and changing state while the callback mixes.
    for (int i = 0; i < 40; ++i) {
        // Flips the volume on each pass, so there is a change to hand over while the callback is
        // mixing.
        r.src->volume = (i % 2) ? 0.5f : 1.0f;
        r.world.runFrame(1.0f / 60);
        // The callback runs in real time, so the test has to let some pass: 40 sleeps of 5 ms are
        // at least 0.2 s. The bounds below are wide because a busy machine may take longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double pos = r.src->playbackPosition;
    EXPECT_GT(pos, 0.05) << "the device's callback moved the position";
    EXPECT_LT(pos, 2.0);
    EXPECT_TRUE(r.src->isPlaying());
    // The clip is declared after the rig and so is destroyed before it. Closing here ends the
    // device's playback while the samples still exist.
    r.mixer.close();
    EXPECT_FALSE(r.mixer.drivesPlayback());
}

TEST(Mixer, SourcesMadeBeforeTheMixerWasAddedJoinIt) {
    World w;
    auto& src = w.createObject("Early").addComponent<AudioSource>();
    AudioClip clip;
    clip.sampleRate = 100;
    clip.samples.assign(100, 0.5f);
    src.clip = &clip;
    src.loop = true;
    src.play();
    Mixer m;
    w.addSystem(m);
    m.openOffline(100);
    // No sync() call here: as a system of the world, the mixer takes up the waiting source and its
    // playing state during the frame.
    w.runFrame(1.0f / 60);
    EXPECT_EQ(m.sourceCount(), 1u);
    std::vector<float> out(4);
    m.mix(out.data(), 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST(Mixer, RestartingOrSwitchingOffASoundingSourceFadesTheOldSoundOut) {
    Rig r;
    AudioClip high, low;
    high.sampleRate = low.sampleRate = 100;
    high.samples.assign(1000, 0.5f);
    low.samples.assign(1000, 0.25f);
    r.src->clip = &high;
    r.src->play();
    // Gets the first clip sounding, otherwise there would be nothing to fade when play() is called
    // again.
    r.pull(10);
    // A pooled sound player taken again for a new clip while the old one still sounds.
    r.src->clip = &low;
    r.src->play();
    const auto both = Rig::left(r.pull(300));
    // One step into the fade the old sound gives 0.5 * 255 / 256 = 0.498, and the new one adds its
    // full 0.25 at once. Both clips are longer than the frames pulled, so neither ends by itself.
    EXPECT_NEAR(both[0], 0.5f * (1 - 1.0f / 256) + 0.25f, 1e-5f) << "the old sound fades under the new one";
    EXPECT_NEAR(both[299], 0.25f, 1e-6f);
    EXPECT_TRUE(r.src->isPlaying());

    r.src->gameObject().setActive(false);   // leaves the mixer while sounding
    // The source no longer counts, yet its sound goes on: the mixer finishes the fade without the
    // source.
    EXPECT_EQ(r.mixer.sourceCount(), 0u);
    const auto tail = Rig::left(r.pull(300));
    EXPECT_GT(tail[0], 0.24f) << "not cut off";
    EXPECT_EQ(tail[299], 0.0f);
}

TEST(Mixer, ClipSwappedForAShorterOneWhilePlayingEndsCleanly) {
    Rig r;
    const AudioClip longClip = ramp(50, 100), shortClip = ramp(3, 100);
    r.src->clip = &longClip;
    r.src->play();
    // 20 frames put the position at 0.2 s, while the short clip lasts 0.03 s.
    r.pull(20);
    r.src->clip = &shortClip;   // no play(): the position is past the new clip's end
    const auto out = Rig::left(r.pull(5));
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_FALSE(r.src->isPlaying());

    r.src->clip = &longClip;
    r.src->loop = true;
    r.src->play();
    r.pull(20);
    r.src->clip = &shortClip;
    r.pull(2);
    EXPECT_TRUE(r.src->isPlaying()) << "a looping source wraps into the new clip";
    // The position was 0.2 s. Taking the new length off once would leave 0.17 s, still outside the
    // clip, so it has to be brought fully into range.
    EXPECT_LT(r.src->playbackPosition, shortClip.length());
}
