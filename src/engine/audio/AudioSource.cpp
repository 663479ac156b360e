#include "engine/audio/AudioSource.h"

#include "engine/core/World.h"

namespace engine {

void AudioSource::play() {
    playbackPosition = 0;
    playing_ = clip != nullptr;
}

void AudioSource::stop() {
    playing_ = false;
    playbackPosition = 0;
}

bool AudioSource::isPlaying() const { return playing_; }

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::update() {
    if (!playing_ || !clip) return;
    playbackPosition += world().time().deltaTime;
    if (playbackPosition >= clip->length()) {
        if (loop && clip->length() > 0)
            playbackPosition -= clip->length();
        else
            playing_ = false;
    }
}

}  // namespace engine
