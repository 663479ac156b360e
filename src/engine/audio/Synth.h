#pragma once
// Clips made from a few numbers at load time: short effects (one shaped tone) and small looping
// tunes (tracks of notes at a tempo). Content describes them in JSON under assets/.
//
//   effect: {"wave":"square","frequency":880,"slideTo":220,"attack":0.005,"decay":0.05,
//            "sustain":0.4,"duration":0.12,"release":0.08,"volume":0.5}
//   tune:   {"tempo":120,"tracks":[{"wave":"triangle","volume":0.3,"notes":"C4:1 E4:1 G4:2 r:1"}]}
//
/// A note is NAME:BEATS; NAME is a letter A-G, an optional # or b and an octave (A4 = 440 Hz),
/// or r for a rest. Every note fades in and out over a few milliseconds, so tunes start and end
/// on silence and loop without a click. Tracks play together; the tune lasts as long as the
/// longest, and shorter ones fall silent until its end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// One shaped tone. The tone holds `duration` seconds (attack, decay, then the sustain level)
/// and then fades over `release`: the clip lasts duration + release seconds.
struct SoundParams {
    Waveform wave = Waveform::Square;
    float frequency = 440;       // Hz at the start
    float slideTo = 0;           // Hz at the end; 0 keeps the frequency
    float attack = 0.005f;       // seconds from silence to full
    float decay = 0.05f;         // seconds from full down to the sustain level
    float sustain = 0.6f;        // level 0..1 held until the release
    float duration = 0.2f;       // seconds before the release begins
    float release = 0.05f;       // seconds down to silence
    float volume = 0.5f;         // 0..1
    std::uint32_t seed = 1;      // noise pattern
};

struct TuneTrack {
    Waveform wave = Waveform::Triangle;
    float volume = 0.3f;
    std::string notes;           // "C4:1 E4:0.5 r:0.5 ..."
};

struct TuneParams {
    float tempo = 120;           // beats per minute
    std::vector<TuneTrack> tracks;
};

// Synthesis
AudioClip synthesize(const SoundParams& p, std::string name = {}, int sampleRate = 44100);   // one effect
AudioClip synthesize(const TuneParams& p, std::string name = {}, int sampleRate = 44100);    // a loopable tune
/// The same clips, deferred (AudioClip::defer): checked and measured now, synthesized at the
/// first play. Throw as synthesize does.
AudioClip deferSynthesis(const SoundParams& p, std::string name = {}, int sampleRate = 44100);
AudioClip deferSynthesis(const TuneParams& p, std::string name = {}, int sampleRate = 44100);
float noteFrequency(std::string_view note);                  // "A4" -> 440; throws on a bad name

// Descriptions (throw std::runtime_error with a one-line message on bad input)
Waveform waveformFromName(std::string_view name);             // "sine", "square", "triangle", "saw", "noise"
SoundParams soundFromJson(const nlohmann::json& j);
TuneParams tuneFromJson(const nlohmann::json& j);
AudioClip clipFromJson(std::string name, const nlohmann::json& j, int sampleRate = 44100);   // tune if it has "tracks"
const AudioClip* findClip(const std::vector<AudioClip>& bank, std::string_view name);   // null when none

}  // namespace engine
