/*
 * Holds a source's play state and its membership in the World's mixer. play and stop bump the
 * serial so the mixer's next sync takes their state. Without a driving mixer, update advances the
 * position itself.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

namespace engine {

// The mixer holds a raw pointer to this source.
AudioSource::~AudioSource() { leaveMixer(); }

void AudioSource::play() {
    playbackPosition = 0;
    playing_ = clip != nullptr;
    ++serial_;
}

void AudioSource::stop() {
    playing_ = false;
    playbackPosition = 0;
    ++serial_;
}

bool AudioSource::isPlaying() const { return playing_; }

void AudioSource::onEnable() {
    if (!mixer_)
        if (Mixer* m = world().system<Mixer>()) m->add(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    leaveMixer();
}

void AudioSource::leaveMixer() {
    if (mixer_) mixer_->remove(*this);
}

void AudioSource::update() {
    // A mixer added to the World after this source became active takes it from here on.
    if (!mixer_)
        if (Mixer* m = world().system<Mixer>()) m->add(*this);
    if (mixer_ && mixer_->drivesPlayback()) return;
    if (!playing_ || !clip) return;
    // A negative pitch holds the position still.
    playbackPosition += world().time().deltaTime * std::max(pitch, 0.0f);
    if (playbackPosition >= clip->length()) {
        // Looping keeps the overshoot: 2.5 s in a 2 s clip becomes 0.5.
        if (loop && clip->length() > 0)
            playbackPosition = std::fmod(playbackPosition, static_cast<double>(clip->length()));
        else
            playing_ = false;
    }
}

}  // namespace engine
