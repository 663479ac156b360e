#pragma once
// On each pooled sound player: plays one clip and gives the player back to its pool 0.5 s later,
// so a longer sound is cut there.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class AudioController : public engine::Component {
public:
    const char* typeName() const override { return "AudioController"; }

    void awake() override;                                     // takes the audio source on its object
    void setting(const engine::AudioClip* ac, float volume);   // play `ac` at `volume`; start fade()
    engine::Routine fade();                                    // after 0.5 s deactivates its object

private:
    engine::AudioSource* AS = nullptr;
};
