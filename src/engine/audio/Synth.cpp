/*
 * Turns descriptions of tones and tunes, given as JSON or as parameter structs, into audio
 * samples. A tone runs one oscillator through an envelope; a tune parses the note text of its
 * tracks, gives each sounding note its own oscillator and adds everything into one buffer. The
 * JSON functions check types and ranges before synthesis starts. The deferred variants work out
 * the clip's length at once and keep a copy of the parameters for later, so the length functions
 * must round exactly as the synthesis does.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/JsonNumber.h"

namespace engine {
namespace {

/// Shortest fade in and out of a tone: a sound that starts or stops at full level clicks.
constexpr float kMinFade = 0.002f;
/// Fades of each note of a tune: the in-fade short so notes keep their attack, the out-fade
/// longer so legato notes do not crackle where they meet.
constexpr float kNoteFadeIn = 0.004f;
constexpr float kNoteFadeOut = 0.012f;
/// Longest clip a description may ask for: a typo in a tempo must not eat the memory.
constexpr double kMaxSeconds = 600;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

/// Advances a phase in cycles (0..1) and returns the waveform value there.
class Oscillator {
public:
    // Xorshift maps a state of 0 to 0 for good, so a seed of 0 becomes 1; seeds 0 and 1 therefore
    // give the same noise. The first draw happens here because next() reads noise_ before it
    // draws.
    Oscillator(Waveform wave, std::uint32_t seed) : wave_(wave), noiseState_(seed ? seed : 1) { nextNoise(); }

    // Returns the value at the current phase and then advances, so the first sample is taken at
    // phase 0. The phase accumulates step by step, which keeps the wave continuous while the
    // frequency slides: 441 Hz at 44100 samples per second adds 0.01 cycles a call.
    float next(float frequency, int sampleRate) {
        const float v = value();
        phase_ += static_cast<double>(frequency) / sampleRate;
        // Noise holds a value for half a cycle, so its frequency sets how bright it sounds.
        if (phase_ >= 0.5 && !secondHalf_) {
            // Without this flag, each sample from phase 0.5 up to the wrap would draw a new value.
            secondHalf_ = true;
            nextNoise();
        }
        if (phase_ >= 1.0) {
            // Subtracting the floor rather than 1 brings the phase back below 1 even when a
            // frequency above the sample rate steps over several cycles at once.
            phase_ -= std::floor(phase_);
            secondHalf_ = false;
            nextNoise();
        }
        return v;
    }

private:
    float value() const {
        const float p = static_cast<float>(phase_);
        switch (wave_) {
            case Waveform::Sine: return std::sin(2.0f * std::numbers::pi_v<float> * p);
            case Waveform::Square: return p < 0.5f ? 1.0f : -1.0f;
            // The phase is shifted a quarter cycle: p = 0 gives q = 0.25 and value 0, p = 0.25
            // gives the peak 1, and p = 0.75 wraps to q = 0 and the trough -1.
            case Waveform::Triangle: {
                // Starts at 0 and rises, like the sine.
                const float q = p + 0.25f >= 1.0f ? p - 0.75f : p + 0.25f;
                return 1.0f - 4.0f * std::fabs(q - 0.5f);
            }
            case Waveform::Saw: return 2.0f * p - 1.0f;
            case Waveform::Noise: return noise_;
        }
        return 0;
    }
    void nextNoise() {
        // xorshift32: the same seed gives the same hiss on every machine.
        noiseState_ ^= noiseState_ << 13;
        noiseState_ ^= noiseState_ >> 17;
        noiseState_ ^= noiseState_ << 5;
        // The top 24 bits fit a float exactly; they run from 0 to 16777215, which the division
        // maps to 0..2 and the subtraction to -1..1.
        noise_ = static_cast<float>(noiseState_ >> 8) / 8388607.5f - 1.0f;
    }

    Waveform wave_;
    double phase_ = 0;
    bool secondHalf_ = false;
    std::uint32_t noiseState_;
    float noise_ = 0;
};

// Level at t seconds. With an attack of 0.005, a decay of 0.05 and a sustain of 0.6, t = 0.03 lies
// halfway down the decay and gives 0.8. The caller passes attack and release already raised to
// kMinFade, so neither division is by zero.
float envelope(const SoundParams& p, float attack, float release, float t) {
    auto held = [&](float u) {
        if (u < attack) return u / attack;
        if (p.decay > 0 && u < attack + p.decay) return 1.0f - (1.0f - p.sustain) * (u - attack) / p.decay;
        return p.sustain;
    };
    if (t < p.duration) return held(t);
    // The release starts from the level reached at the end of the duration, not from sustain, so a
    // tone shorter than its attack does not jump: duration 0.001 with attack 0.002 fades from 0.5.
    // A duration of 0 starts from 0 and stays silent.
    const float fromLevel = held(p.duration);
    return fromLevel * std::max(0.0f, 1.0f - (t - p.duration) / release);
}

void requireFinite(float v, const char* key) {
    if (!std::isfinite(v) || v < 0) fail(std::string("\"") + key + "\" must be a number of at least 0");
}

struct Note {
    float frequency;   // 0 for a rest
    double beats;
};

std::vector<Note> parseNotes(std::string_view text) {
    std::vector<Note> notes;
    std::size_t i = 0, index = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != ',')
            ++end;
        const std::string_view token = text.substr(i, end - i);
        ++index;
        const auto colon = token.find(':');
        if (colon == std::string_view::npos)
            fail("tune: note " + std::to_string(index) + " \"" + std::string(token) + "\" needs NAME:BEATS");
        const std::string_view name = token.substr(0, colon);
        // strtod() needs a terminated string, which a view into the text is not. It must also stop
        // at that terminator, so "C4:1x" and "C4:1:2" are refused.
        const std::string beatsText(token.substr(colon + 1));
        char* stop = nullptr;
        const double beats = std::strtod(beatsText.c_str(), &stop);
        if (beatsText.empty() || *stop != '\0' || !std::isfinite(beats) || beats <= 0)
            fail("tune: note " + std::to_string(index) + " \"" + std::string(token) + "\" has no positive beat count");
        float f = 0;
        if (name != "r" && name != "R") {
            try {
                f = noteFrequency(name);
            } catch (const std::runtime_error&) {
                fail("tune: note " + std::to_string(index) + " \"" + std::string(token) + "\" is not a note name");
            }
        }
        notes.push_back({f, beats});
        i = end;
    }
    return notes;
}

}  // namespace

// Parses the letter, one optional accidental and the octave digits, then counts semitones from A4.
// C4 becomes (4 + 1) * 12 + 0 = 60, nine below 69, about 261.6 Hz. An accidental may cross the
// octave: Cb4 gives 59, the same pitch as B3.
float noteFrequency(std::string_view note) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G from C
    if (note.size() < 2) fail("bad note name \"" + std::string(note) + "\"");
    const char letter = static_cast<char>(note[0] >= 'a' && note[0] <= 'g' ? note[0] - 'a' + 'A' : note[0]);
    if (letter < 'A' || letter > 'G') fail("bad note name \"" + std::string(note) + "\"");
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    if (i >= note.size()) fail("bad note name \"" + std::string(note) + "\"");
    int octave = 0;
    for (; i < note.size(); ++i) {
        // Testing the octave before another digit is added stops the number at 99 and keeps it
        // from overflowing on long input. A minus sign is not a digit, so negative octaves are
        // refused.
        if (note[i] < '0' || note[i] > '9' || octave > 9) fail("bad note name \"" + std::string(note) + "\"");
        octave = octave * 10 + (note[i] - '0');
    }
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

namespace {
float soundSeconds(const SoundParams& p) {
    const float total = std::max(p.duration, 0.0f) + std::max(p.release, kMinFade);
    // Written as a negated comparison so that NaN fails too.
    if (!(total <= kMaxSeconds)) fail("sound: longer than 600 seconds");
    return total;
}

std::size_t soundFrames(const SoundParams& p, int sampleRate) {
    return static_cast<std::size_t>(std::lround(soundSeconds(p) * static_cast<float>(sampleRate)));
}

/// A tune's length in samples: the end of its longest track's last note, counted as the
/// synthesis counts note edges.
std::size_t tuneFrames(const TuneParams& p, int sampleRate) {
    if (!(p.tempo > 0)) fail("tune: tempo must be above 0");
    // At tempo 120 and 44100 samples per second a beat is 22050 samples. Rests count towards the
    // length, so "C4:1 E4:1 G4:2 r:1" measures 5 * 22050 = 110250.
    const double samplesPerBeat = 60.0 / p.tempo * sampleRate;
    std::size_t frames = 0;
    for (const TuneTrack& track : p.tracks) {
        double beat = 0;
        for (const Note& n : parseNotes(track.notes)) beat += n.beats;
        if (beat * 60.0 / p.tempo > kMaxSeconds) fail("tune: longer than 600 seconds");
        frames = std::max(frames, static_cast<std::size_t>(std::llround(beat * samplesPerBeat)));
    }
    return frames;
}
}  // namespace

namespace {
template <class Params>
AudioClip deferred(const Params& p, std::string name, int sampleRate, std::size_t frames) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = sampleRate;
    // The callback holds copies of the parameters and the name, so the caller's may go out of
    // scope before the first play. The name is moved after clip.name has taken its copy; the
    // reverse order could leave the clip unnamed.
    clip.defer(frames, [p, name = std::move(name), sampleRate](std::vector<float>& out) {
        out = synthesize(p, name, sampleRate).samples;
    });
    return clip;
}
}  // namespace

AudioClip deferSynthesis(const SoundParams& p, std::string name, int sampleRate) {
    return deferred(p, std::move(name), sampleRate, soundFrames(p, sampleRate));
}

AudioClip deferSynthesis(const TuneParams& p, std::string name, int sampleRate) {
    return deferred(p, std::move(name), sampleRate, tuneFrames(p, sampleRate));
}

AudioClip synthesize(const SoundParams& p, std::string name, int sampleRate) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate;
    const float attack = std::max(p.attack, kMinFade), release = std::max(p.release, kMinFade);
    const float total = soundSeconds(p);
    const auto count = soundFrames(p, sampleRate);
    clip.samples.resize(count);
    Oscillator osc(p.wave, p.seed);
    const float endFrequency = p.slideTo > 0 ? p.slideTo : p.frequency;
    const float volume = std::clamp(p.volume, 0.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // The slide is linear in time and runs through the release as well: from 880 to 220 Hz
        // over 0.2 s, the tone is at 550 Hz after 0.1 s.
        const float f = p.frequency + (endFrequency - p.frequency) * (t / total);
        clip.samples[i] = osc.next(f, sampleRate) * envelope(p, attack, release, t) * volume;
    }
    return clip;
}

AudioClip synthesize(const TuneParams& p, std::string name, int sampleRate) {
    if (!(p.tempo > 0)) fail("tune: tempo must be above 0");
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate;
    const double samplesPerBeat = 60.0 / p.tempo * sampleRate;
    const int fadeIn = std::max(1, static_cast<int>(kNoteFadeIn * static_cast<float>(sampleRate)));
    const int fadeOut = std::max(1, static_cast<int>(kNoteFadeOut * static_cast<float>(sampleRate)));
    for (const TuneTrack& track : p.tracks) {
        const std::vector<Note> notes = parseNotes(track.notes);
        double beats = 0;
        for (const Note& n : notes) beats += n.beats;
        if (beats * 60.0 / p.tempo > kMaxSeconds) fail("tune: longer than 600 seconds");
        const float volume = std::clamp(track.volume, 0.0f, 1.0f);
        double beat = 0;
        for (const Note& n : notes) {
            // Note edges from the running beat count, so long tunes do not drift out of time.
            const auto begin = static_cast<std::size_t>(std::llround(beat * samplesPerBeat));
            beat += n.beats;
            const auto end = static_cast<std::size_t>(std::llround(beat * samplesPerBeat));
            // Growing before rests are skipped gives a trailing rest its length, as tuneFrames()
            // counts it.
            if (clip.samples.size() < end) clip.samples.resize(end, 0.0f);
            if (n.frequency <= 0 || end <= begin) continue;
            const int length = static_cast<int>(end - begin);
            // Long notes get the full fades, 176 and 529 samples at 44100; a note of 300 samples
            // gets 101 for both. The added 1 keeps the divisors above zero for notes of one or two
            // samples.
            const int in = std::min(fadeIn, length / 3 + 1), out = std::min(fadeOut, length / 3 + 1);
            // A fresh oscillator starts the note at phase 0. Seeding from the start sample varies
            // the noise between notes at different positions, yet repeats it on each synthesis.
            Oscillator osc(track.wave, static_cast<std::uint32_t>(begin + 1));
            for (int i = 0; i < length; ++i) {
                // Zero at the first and the last sample of every note.
                const float env = std::min({1.0f, static_cast<float>(i) / static_cast<float>(in),
                                            static_cast<float>(length - 1 - i) / static_cast<float>(out)});
                clip.samples[begin + static_cast<std::size_t>(i)] += osc.next(n.frequency, sampleRate) * env * volume;
            }
        }
    }
    // Tracks are summed without scaling, so loud passages can leave the -1..1 range and are cut
    // off here.
    for (float& s : clip.samples) s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

Waveform waveformFromName(std::string_view name) {
    if (name == "sine") return Waveform::Sine;
    if (name == "square") return Waveform::Square;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "saw") return Waveform::Saw;
    if (name == "noise") return Waveform::Noise;
    fail("unknown waveform \"" + std::string(name) + "\" (sine, square, triangle, saw or noise)");
}

namespace {
float number(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j.at(key);
    const auto f = JsonNumber::toFloat(v);
    if (!f) fail(std::string("\"") + key + "\" must be a number a float holds");
    requireFinite(*f, key);
    return *f;
}
std::uint32_t seed(const nlohmann::json& j, std::uint32_t fallback) {
    if (!j.contains("seed")) return fallback;
    const auto n = JsonNumber::toWhole(j.at("seed"), 0, 0xFFFFFFFFLL);
    if (!n) fail("\"seed\" must be a whole number from 0 to 4294967295");
    return static_cast<std::uint32_t>(*n);
}
// Refuses keys outside the list, since a misspelled one would otherwise go unnoticed and leave its
// default in force. The object test comes first because the callers' key lookups rely on it.
void onlyKeys(const nlohmann::json& j, std::initializer_list<std::string_view> keys, const char* what) {
    if (!j.is_object()) fail(std::string(what) + ": expected a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            fail(std::string(what) + ": unknown key \"" + it.key() + "\"");
}
Waveform wave(const nlohmann::json& j, Waveform fallback) {
    if (!j.contains("wave")) return fallback;
    if (!j.at("wave").is_string()) fail("sound: \"wave\" must be a name");
    return waveformFromName(j.at("wave").get<std::string>());
}
}  // namespace

SoundParams soundFromJson(const nlohmann::json& j) {
    onlyKeys(j, {"wave", "frequency", "slideTo", "attack", "decay", "sustain", "duration", "release", "volume", "seed"},
             "sound");
    SoundParams p;
    p.wave = wave(j, p.wave);
    p.frequency = number(j, "frequency", p.frequency);
    p.slideTo = number(j, "slideTo", p.slideTo);
    p.attack = number(j, "attack", p.attack);
    p.decay = number(j, "decay", p.decay);
    p.sustain = std::min(number(j, "sustain", p.sustain), 1.0f);
    p.duration = number(j, "duration", p.duration);
    p.release = number(j, "release", p.release);
    p.volume = std::min(number(j, "volume", p.volume), 1.0f);
    p.seed = seed(j, p.seed);
    return p;
}

TuneParams tuneFromJson(const nlohmann::json& j) {
    onlyKeys(j, {"tempo", "tracks"}, "tune");
    TuneParams p;
    p.tempo = number(j, "tempo", p.tempo);
    if (!(p.tempo > 0)) fail("tune: \"tempo\" must be above 0");
    if (!j.contains("tracks") || !j.at("tracks").is_array()) fail("tune: \"tracks\" must be a list");
    for (const auto& t : j.at("tracks")) {
        onlyKeys(t, {"wave", "volume", "notes"}, "tune track");
        TuneTrack track;
        track.wave = wave(t, track.wave);
        track.volume = std::min(number(t, "volume", track.volume), 1.0f);
        if (!t.contains("notes") || !t.at("notes").is_string()) fail("tune track: \"notes\" must be a string");
        track.notes = t.at("notes").get<std::string>();
        parseNotes(track.notes);   // report a bad note now, with the description at hand
        p.tracks.push_back(std::move(track));
    }
    return p;
}

AudioClip clipFromJson(std::string name, const nlohmann::json& j, int sampleRate) {
    try {
        // The name is copied, not moved, because the handler below still needs it for its message.
        if (j.is_object() && j.contains("tracks")) return synthesize(tuneFromJson(j), name, sampleRate);
        return synthesize(soundFromJson(j), name, sampleRate);
    } catch (const std::runtime_error& e) {
        fail("\"" + name + "\": " + e.what());
    }
}

// Linear search; the first of several clips with one name wins. The pointer refers into the bank,
// so it lasts until the vector reallocates or drops that clip.
const AudioClip* findClip(const std::vector<AudioClip>& bank, std::string_view name) {
    for (const AudioClip& c : bank)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace engine
