#pragma once
// Plays one clip at a volume. The mixer (when there is an audio device) reads every playing
// source; without one, sources still keep their state, so game code and tests behave the same.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class Mixer;

/// Which master volume a source answers to: the music switch mutes only Music.
enum class AudioBus { Effects, Music };

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;
    const char* typeName() const override { return "AudioSource"; }

    const AudioClip* clip = nullptr;   // not owned; must outlive its playing
    float volume = 1.0f;               // 0..1
    float pitch = 1.0f;                // playback speed: 2 is an octave up and half as long; taken at play()
    bool loop = false;
    bool playOnAwake = false;          // plays each time the object becomes active
    AudioBus bus = AudioBus::Effects;

    void play();                        // from the start
    void stop();
    bool isPlaying() const;             // stops by itself at the clip's end unless looping
    double playbackPosition = 0;        // seconds of the clip played; advanced by the mixer or by time × pitch

    void onEnable() override;           // joins the World's Mixer, if it has one
    void update() override;             // advances the position when no mixer does; joins a late mixer
    void onDisable() override;          // stops and leaves the mixer

private:
    friend class Mixer;
    void leaveMixer();
    bool playing_ = false;
    Mixer* mixer_ = nullptr;
    std::uint32_t serial_ = 0;          /// bumped by play and stop: the mixer then takes the logic's state
};

}  // namespace engine
