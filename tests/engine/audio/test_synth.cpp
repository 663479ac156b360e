/*
 * Checks the clips made from sound and tune parameters by looking at their samples at 8 kHz. Clips
 * come from synthesize directly, from clipFromJson, which first checks a JSON description, or from
 * deferSynthesis, which fixes the length at once and makes the samples in prepare(). Where the
 * wave is not compared sample by sample, two helpers measure it: the steepest step between
 * neighbours gives away clicks, and sign changes give the frequency. Errors in notes and
 * descriptions are expected as std::runtime_error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/Synth.h"

using namespace engine;

namespace {
// A low rate keeps the clips small and the sums easy: 0.1 s is 800 samples.
constexpr int kRate = 8000;

// The largest step between neighbouring samples, 0 for fewer than two. A click shows as a step far
// above the slope of the wave itself.
float maxJump(const std::vector<float>& s) {
    float m = 0;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

// Counts sign changes between neighbours in [from, to), with 0 taken as positive. A tone changes
// sign twice a period, so n changes in t seconds mean about n / (2t) Hz. The caller keeps to
// within the size of s.
int zeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// Returns a plain text when nothing is thrown, so a wrongly accepted input fails the caller's
// search with a readable message. Other exception types pass through, among them those of the JSON
// parser.
std::string errorOf(auto&& fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(Synth, EffectLastsItsDurationPlusRelease) {
    struct Case { float duration, release; std::size_t samples; };
    // Worked out at 8 kHz: 0.1 + 0.05 s is 1200 samples, 0.5 s plus the shortest release of 0.002
    // s is 4016, and a release of 0.25 s alone is 2000.
    for (const Case c : {Case{0.1f, 0.05f, 1200}, Case{0.5f, 0.0f, 4016}, Case{0.0f, 0.25f, 2000}}) {
        SoundParams p;
        p.duration = c.duration;
        p.release = c.release;
        AudioClip clip = synthesize(p, "fx", kRate);
        EXPECT_EQ(clip.samples.size(), c.samples) << c.duration << " + " << c.release
                                                  << " (a release under 2 ms is lengthened to 2 ms)";
        EXPECT_EQ(clip.sampleRate, kRate);
        EXPECT_EQ(clip.name, "fx");
    }
}

TEST(Synth, SquareWaveTracesTheEnvelope) {
    // A square wave is +-1, so each sample's size is the envelope times the volume.
    SoundParams p;
    p.wave = Waveform::Square;
    p.frequency = 100;
    p.attack = 0.1f;
    p.decay = 0.1f;
    p.sustain = 0.5f;
    p.duration = 0.4f;
    p.release = 0.2f;
    p.volume = 0.8f;
    const AudioClip clip = synthesize(p, {}, kRate);
    ASSERT_EQ(clip.samples.size(), 4800u);
    struct Probe { float t, level; };
    // The level rises to 1 at 0.1 s, falls to the sustain of 0.5 at 0.2 s and holds until the
    // duration ends at 0.4 s; attack and decay lie inside the duration. The release then runs to 0
    // at 0.6 s, so 0.5 s is halfway: 0.25.
    for (const Probe q : {Probe{0.0f, 0.0f}, Probe{0.05f, 0.5f}, Probe{0.1f, 1.0f}, Probe{0.15f, 0.75f},
                          Probe{0.2f, 0.5f}, Probe{0.3f, 0.5f}, Probe{0.5f, 0.25f}}) {
        const auto i = static_cast<std::size_t>(q.t * kRate);
        EXPECT_NEAR(std::fabs(clip.samples[i]), q.level * 0.8f, 0.01f) << "at " << q.t << " s";
    }
    EXPECT_LT(std::fabs(clip.samples.back()), 0.001f) << "ends on silence";
}

TEST(Synth, SlideMovesThePitchAndNoiseFollowsItsSeed) {
    SoundParams p;
    p.wave = Waveform::Sine;
    p.frequency = 200;
    p.slideTo = 800;
    // No attack or decay and full sustain keep the level flat during the slide, so the largest
    // step depends on the phase and not on the envelope.
    p.attack = 0;
    p.decay = 0;
    p.sustain = 1;
    p.duration = 1.0f;
    const AudioClip up = synthesize(p, {}, kRate);
    // Each window is 0.1 s long. Two sign changes a period make 230 Hz come to 46 of them, and 776
    // Hz to about 155.
    const int early = zeroCrossings(up.samples, 0, 800), late = zeroCrossings(up.samples, 7200, 8000);
    EXPECT_NEAR(early, 2 * 200 * 0.1 * 1.15, 10) << "about 230 Hz in the first tenth";
    EXPECT_NEAR(late, 2 * 800 * 0.1 * 0.97, 12) << "about 775 Hz in the last tenth";
    // A full-scale sine at 800 Hz moves at most about 0.62 per sample at 8 kHz. A phase that
    // started afresh could jump by up to 2.
    EXPECT_LT(maxJump(up.samples), 0.7f) << "the phase runs on continuously while the pitch slides";

    p.wave = Waveform::Noise;
    p.frequency = 3000;
    p.seed = 7;
    // Two calls with one seed must agree, so the noise may not draw on any state that lasts from
    // one call to the next.
    const AudioClip a = synthesize(p, {}, kRate), b = synthesize(p, {}, kRate);
    p.seed = 8;
    const AudioClip c = synthesize(p, {}, kRate);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    // Together with the minimum below this rules out near silence and noise that stays on one side
    // of zero.
    EXPECT_GT(*std::max_element(a.samples.begin(), a.samples.end()), 0.3f);
    EXPECT_LT(*std::min_element(a.samples.begin(), a.samples.end()), -0.3f);
}

TEST(Synth, NoteNames) {
    EXPECT_FLOAT_EQ(noteFrequency("A4"), 440.0f);
    // Octaves are counted from C, so A4 lies nine semitones above C4: 440 / 2^(9/12) = 261.63.
    EXPECT_NEAR(noteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(noteFrequency("A#4"), 466.16f, 0.01f);
    EXPECT_NEAR(noteFrequency("Bb4"), 466.16f, 0.01f);
    EXPECT_NEAR(noteFrequency("a3"), 220.0f, 0.01f);
    // The octave of the last name does not fit a 32-bit int. It must be refused with
    // std::runtime_error like the others; std::out_of_range, as std::stoi throws it, is a
    // logic_error and would fail here.
    for (const char* bad : {"", "H4", "C", "C#", "Cx4", "C4x", "C12345678901"})
        EXPECT_THROW(noteFrequency(bad), std::runtime_error) << bad;
}

TEST(Synth, TuneLoopsWithoutAClick) {
    TuneParams t;
    t.tempo = 120;   // half a second a beat
    // Both tracks add up to four beats: 1 + 0.5 + 0.5 + 1.5 + 0.5 here and 2 + 2 below. Change one
    // and the expected length may no longer hold.
    t.tracks.push_back({Waveform::Sine, 0.4f, "C4:1 E4:0.5 r:0.5 G4:1.5 C5:0.5"});
    t.tracks.push_back({Waveform::Triangle, 0.3f, "C3:2 G2:2"});
    const AudioClip clip = synthesize(t, "tune", kRate);
    ASSERT_EQ(clip.samples.size(), 4u * kRate / 2) << "four beats at 120 bpm";
    EXPECT_EQ(clip.samples.front(), 0.0f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
    // Played in a loop, the step from the last sample to the first is no bigger than a step inside.
    const float seam = std::fabs(clip.samples.front() - clip.samples.back());
    EXPECT_LT(seam, 0.01f);
    // Notes fade in and out: the steepest step is the sine's own slope at C5 (about 0.13 at
    // 8 kHz), far from the 0.4 a note cut off mid-wave would leave.
    EXPECT_LT(maxJump(clip.samples), 0.2f);
    // The rest is silent in the melody; the bass still sounds there.
    const auto restMid = static_cast<std::size_t>(1.75 * kRate / 2);
    // The rest lasts from beat 1.5 to beat 2, and 1.75 is its middle. The bass has volume 0.3, so
    // anything above 0.31 would come from the melody.
    EXPECT_LT(std::fabs(clip.samples[restMid]), 0.31f);
}

TEST(Synth, DescriptionsFromJson) {
    const auto fx = nlohmann::json::parse(R"({"wave":"saw","frequency":660,"duration":0.1,"release":0.1,"volume":0.25})");
    const AudioClip a = clipFromJson("zap", fx, kRate);
    EXPECT_EQ(a.name, "zap");
    EXPECT_EQ(a.samples.size(), 1600u);
    const auto tune = nlohmann::json::parse(R"({"tempo":60,"tracks":[{"wave":"sine","notes":"A4:1 r:1"}]})");
    // A description with tracks is read as a tune, one without as a single sound. The closing rest
    // counts towards the length: two beats at 60 a minute are 2 s.
    EXPECT_EQ(clipFromJson("menu", tune, kRate).samples.size(), 2u * kRate);

    struct Bad { const char* json; const char* message; };
    // The first row also checks that the message opens with the clip's name. For the tempo of
    // 0.001, one beat lasts 60 / 0.001 = 60000 s, far over the limit of 600.
    for (const Bad b : {Bad{R"({"frequncy":440})", "\"hit\": sound: unknown key \"frequncy\""},
                        Bad{R"({"wave":"organ"})", "unknown waveform \"organ\""},
                        Bad{R"({"duration":-1})", "\"duration\" must be a number of at least 0"},
                        Bad{R"({"volume":"loud"})", "\"volume\" must be a number"},
                        Bad{R"({"tempo":0,"tracks":[]})", "\"tempo\" must be above 0"},
                        Bad{R"({"tracks":[{"notes":"C4:1 X9:1"}]})", "note 2 \"X9:1\" is not a note name"},
                        Bad{R"({"tracks":[{"notes":"C4"}]})", "needs NAME:BEATS"},
                        Bad{R"({"tracks":[{"notes":"C4:0"}]})", "no positive beat count"},
                        Bad{R"({"tempo":0.001,"tracks":[{"notes":"C4:1"}]})", "tune: longer than 600 seconds"},
                        Bad{R"({"duration":1e9})", "sound: longer than 600 seconds"}}) {
        const std::string msg = errorOf([&] { clipFromJson("hit", nlohmann::json::parse(b.json), kRate); });
        EXPECT_NE(msg.find(b.message), std::string::npos) << b.json << " gave: " << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Synth, ADeferredClipHasTheLengthAndTheSamplesOfTheMadeOne) {
    // Lengths that round: a release below the shortest fade, odd tempos, tracks of unequal length.
    std::vector<SoundParams> sounds(3);
    // 0.0333 s is 266.4 samples at 8 kHz, so the deferred length must be rounded just as the
    // synthesis rounds it.
    sounds[0].duration = 0.0333f;
    sounds[0].release = 0.0001f;
    sounds[1].wave = Waveform::Noise;
    sounds[1].duration = 0.12f;
    sounds[1].seed = 9;
    sounds[2].duration = 0;
    for (const SoundParams& p : sounds) {
        const AudioClip made = synthesize(p, "s", kRate);
        const AudioClip later = deferSynthesis(p, "s", kRate);
        // Length and frame count have to be right while the samples are still to be made.
        EXPECT_FALSE(later.prepared());
        EXPECT_EQ(later.frames(), made.samples.size());
        EXPECT_EQ(later.length(), made.length());
        // Works on a const clip: the samples are filled in on demand, and the clip counts as
        // unchanged.
        later.prepare();
        EXPECT_EQ(later.samples, made.samples);
    }
    // The second track is the longer, 2.71 beats against 2.17. At 97 beats a minute it lasts 2.71
    // * 60 / 97 * 8000, about 13410.3 samples, again not a whole number.
    for (float tempo : {120.0f, 97.0f, 133.3f}) {
        TuneParams t;
        t.tempo = tempo;
        t.tracks.push_back({Waveform::Square, 0.2f, "C4:0.33 r:0.71 E4:1.13"});
        t.tracks.push_back({Waveform::Sine, 0.3f, "A3:0.5 r:2.21"});
        const AudioClip made = synthesize(t, "t", kRate);
        const AudioClip later = deferSynthesis(t, "t", kRate);
        EXPECT_EQ(later.frames(), made.samples.size()) << tempo;
        later.prepare();
        EXPECT_EQ(later.samples, made.samples) << tempo;
    }
    TuneParams tooLong;
    tooLong.tempo = 1;
    // At one beat a minute, 11 beats are 660 s, over the limit of 600.
    tooLong.tracks.push_back({Waveform::Sine, 0.3f, "C4:11"});
    EXPECT_THROW(deferSynthesis(tooLong), std::runtime_error) << "checked at once, not at the first play";
}
