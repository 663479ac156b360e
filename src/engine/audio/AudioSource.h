#pragma once
// Plays one clip at a volume. The mixer (when there is an audio device) reads every playing
// source; without one, sources still keep their state, so game code and tests behave the same.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    const char* typeName() const override { return "AudioSource"; }

    const AudioClip* clip = nullptr;   // not owned
    float volume = 1.0f;               // 0..1
    bool loop = false;
    bool playOnAwake = false;

    void play();                        // from the start
    void stop();
    bool isPlaying() const;             // stops by itself at the clip's end unless looping
    double playbackPosition = 0;        // seconds into the clip; advanced by the mixer or by time

    void awake() override;
    void update() override;             // advances the position when no mixer does
    void onDisable() override { stop(); }

private:
    bool playing_ = false;
};

}  // namespace engine
