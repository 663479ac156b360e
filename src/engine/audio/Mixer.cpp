#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
/// Largest gain change per output sample: 0 to 1 in about 5 ms at 48 kHz.
constexpr float kGainStep = 1.0f / 256.0f;
}  // namespace

Mixer::Mixer() { tails_.reserve(kMaxTails); }

Mixer::~Mixer() {
    close();
    for (AudioSource* s : sources_) s->mixer_ = nullptr;
}

bool Mixer::openDevice(int sampleRate) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("audio: no audio system (") + SDL_GetError() + "), playing silently");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::callback;
    want.userdata = this;
    // SDL converts format and channels for us; only the rate may differ, and we resample to it.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        Log::error(std::string("audio: no audio device (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Voices take their state from the sources before the callback first runs.
    sampleRate_ = have.freq;
    retake();
    sync();
    device_ = dev;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::openOffline(int sampleRate) {
    close();
    sampleRate_ = std::max(1, sampleRate);
    retake();
    sync();
}

void Mixer::retake() {
    for (std::size_t i = 0; i < voices_.size(); ++i) voices_[i].serial = ~sources_[i]->serial_;
}

void Mixer::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);   // waits for a running callback
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    sampleRate_ = 0;
}

void Mixer::lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}
void Mixer::unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void Mixer::setMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }
void Mixer::setMusicVolume(float v) { music_ = std::clamp(v, 0.0f, 1.0f); }
void Mixer::setMusicOn(bool on) { musicOn_ = on; }
void Mixer::setEffectsVolume(float v) { effects_ = std::clamp(v, 0.0f, 1.0f); }

float Mixer::busGain(AudioBus bus) const {
    if (bus == AudioBus::Music) return musicOn_ ? music_ * master_ : 0.0f;
    return effects_ * master_;
}

void Mixer::reserveAhead(const World& world) {
    const std::size_t n = world.countAtReserve<AudioSource>();
    lock();   // the callback reads voices_
    sources_.reserve(n);
    voices_.reserve(n);
    unlock();
}

void Mixer::add(AudioSource& s) {
    lock();
    s.mixer_ = this;
    sources_.push_back(&s);
    Voice v;
    v.serial = ~s.serial_;   // differs: the first sync takes the source's state
    voices_.push_back(v);
    unlock();
}

void Mixer::remove(AudioSource& s) {
    lock();
    auto it = std::find(sources_.begin(), sources_.end(), &s);
    if (it != sources_.end()) {
        const auto i = static_cast<std::size_t>(it - sources_.begin());
        sources_[i] = sources_.back();
        sources_.pop_back();
        addTail(voices_[i]);
        voices_[i] = voices_.back();
        voices_.pop_back();
    }
    s.mixer_ = nullptr;
    unlock();
}

void Mixer::sync() {
    if (!drivesPlayback()) return;
    // Deferred clips are made here, before the lock: the callback never waits on a synthesis.
    for (const AudioSource* s : sources_)
        if (s->playing_ && s->clip && !s->clip->prepared()) s->clip->prepare();
    lock();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource& s = *sources_[i];
        Voice& v = voices_[i];
        const float target = std::clamp(s.volume, 0.0f, 1.0f) * busGain(s.bus);
        if (v.serial != s.serial_) {
            // play() or stop() since the last sync: the logic's state wins.
            addTail(v);
            v.serial = s.serial_;
            v.clip = s.clip;
            v.loop = s.loop;
            v.target = target;
            v.rate = std::clamp(static_cast<double>(s.pitch), 0.01, 8.0);
            if (s.playing_ && s.clip) {
                v.cursor = s.playbackPosition * s.clip->sampleRate;
                v.gain = target;   // the clip's own attack shapes its start
                v.playing = true;
                v.stopping = false;
            } else {
                v.playing = false;   // what still sounded fades out as a tail
            }
            continue;
        }
        if (s.clip != v.clip) {
            v.clip = s.clip;
            v.cursor = s.clip ? s.playbackPosition * s.clip->sampleRate : 0;
            if (!s.clip) v.playing = false;
        }
        v.loop = s.loop;
        // The mixer moved on: the source learns where it is and whether it ended.
        if (s.playing_) {
            v.target = target;
            s.playing_ = v.playing;
            s.playbackPosition = v.clip && v.playing ? v.cursor / v.clip->sampleRate : 0;
        }
    }
    unlock();
}

void Mixer::addTail(const Voice& v) {
    if (!v.playing || !v.clip || v.gain <= 0 || tails_.size() >= kMaxTails) return;
    Voice tail = v;
    tail.target = 0;
    tail.stopping = true;
    tails_.push_back(tail);   // within the reserved capacity: no allocation under the lock
}

void Mixer::mixVoice(Voice& v, float* out, int frames, int outRate) {
    if (!v.playing || !v.clip || v.clip->samples.empty() || v.clip->sampleRate <= 0) {
        v.playing = false;
        return;
    }
    const std::vector<float>& s = v.clip->samples;
    const std::size_t n = s.size();
    const double step = v.rate * static_cast<double>(v.clip->sampleRate) / outRate;
    if (!(v.cursor >= 0)) v.cursor = 0;
    if (v.cursor >= static_cast<double>(n)) {
        // The clip was swapped for a shorter one while it played.
        if (!v.loop) {
            v.playing = false;
            return;
        }
        v.cursor = std::fmod(v.cursor, static_cast<double>(n));
    }
    for (int f = 0; f < frames; ++f) {
        const auto i = static_cast<std::size_t>(v.cursor);
        const auto frac = static_cast<float>(v.cursor - static_cast<double>(i));
        const float a = s[i];
        const float b = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.0f);
        v.gain += std::clamp(v.target - v.gain, -kGainStep, kGainStep);
        const float sample = (a + (b - a) * frac) * v.gain;
        out[2 * f] += sample;
        out[2 * f + 1] += sample;
        if (v.stopping && v.gain <= 0) {
            v.playing = false;
            return;
        }
        v.cursor += step;
        if (v.cursor >= static_cast<double>(n)) {
            if (!v.loop) {
                v.playing = false;
                return;
            }
            v.cursor = std::fmod(v.cursor, static_cast<double>(n));
        }
    }
}

void Mixer::mix(float* out, int frames) {
    frames = std::max(frames, 0);
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    if (sampleRate_ <= 0) return;
    for (Voice& v : voices_) mixVoice(v, out, frames, sampleRate_);
    for (Voice& v : tails_) mixVoice(v, out, frames, sampleRate_);
    std::erase_if(tails_, [](const Voice& v) { return !v.playing; });
    for (int k = 0; k < 2 * frames; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

void Mixer::callback(void* self, std::uint8_t* stream, int bytes) {
    // SDL holds the device lock around this call.
    static_cast<Mixer*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace engine
