#pragma once
// Mixes every playing AudioSource of a World into stereo float samples, on the SDL2 audio
// device or into a buffer the caller pulls. No device (or a headless run) means silence:
// openDevice() returns false, logs one line, and sources keep advancing on game time.
//
//   Mixer mixer;  world.addSystem(mixer);  mixer.openDevice();   // sources join when enabled
//
/// Threads: the device callback reads only the mixer's voices, one per source; the logic thread
/// copies sources to voices and playback positions back once a frame (afterFrame), under the
/// device lock. So sources are touched by the logic thread alone.
///
/// Clicks: a sound cut off mid-wave clicks. Stopping, restarting or switching off a source that
/// still sounds fades the old sound out over about 5 ms (a "tail") instead of cutting it.
///
/// Lifetime: voices point at clips, so close() the mixer (or destroy it) before freeing clips.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

class Mixer : public System {
public:
    Mixer();
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Output
    bool openDevice(int sampleRate = 48000);   // the default device; false (silence) when none opens
    void openOffline(int sampleRate = 48000);  // no device: the caller pulls samples with mix()
    void close();                              // back to silence; sources advance on game time again
    bool hasDevice() const { return device_ != 0; }
    bool drivesPlayback() const { return sampleRate_ > 0; }   // device or offline: positions come from mixing
    int sampleRate() const { return sampleRate_; }

    // Master volumes, 0..1
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }
    void setMusicVolume(float v);
    float musicVolume() const { return music_; }
    void setMusicOn(bool on);                  // the music switch: mutes the Music bus only
    void setEffectsVolume(float v);
    float effectsVolume() const { return effects_; }
    float busGain(AudioBus bus) const;         // what a source's volume is multiplied by
    bool isMusicOn() const { return musicOn_; }

    // Frame
    void afterFrame() override { sync(); }
    void reserveAhead(const World& world) override;
    void sync();                               // sources -> voices, positions and ends -> sources
    void mix(float* stereo, int frames);       // writes interleaved L R, clamped to -1..1
    std::size_t sourceCount() const { return sources_.size(); }

private:
    friend class AudioSource;
    void add(AudioSource& s);
    void remove(AudioSource& s);
    void retake();                        // every voice takes its source's state at the next sync
    void lock();
    void unlock();
    static void callback(void* self, std::uint8_t* stream, int bytes);

    struct Voice {
        const AudioClip* clip = nullptr;
        double cursor = 0;          // in clip samples
        double rate = 1;            // clip samples per clip sample at normal speed: the source's pitch
        std::uint32_t serial = 0;   // the source's serial last taken
        float target = 0;           // gain asked for
        float gain = 0;             // gain now; follows target over a few ms, so volume changes do not click
        bool playing = false;
        bool loop = false;
        bool stopping = false;      // stopped by the logic: silent once the gain reaches 0
    };
    void addTail(const Voice& v);         // fades out on its own; dropped when too many already fade
    static void mixVoice(Voice& v, float* out, int frames, int outRate);

    static constexpr std::size_t kMaxTails = 32;

    std::vector<AudioSource*> sources_;   // logic thread only
    std::vector<Voice> voices_;           // same index as sources_; shared with the callback
    std::vector<Voice> tails_;            // fading out without a source; capacity reserved up front
    std::uint32_t device_ = 0;
    int sampleRate_ = 0;
    float master_ = 1, music_ = 1, effects_ = 1;
    bool musicOn_ = true;
};

}  // namespace engine
