/*
 * Plays a clip on the source awake() found, while a coroutine times when the object goes inactive.
 */
#include "data/AudioController.h"

#include "data/YieldInstructionCache.h"

void AudioController::awake() { AS = gameObject().getComponent<engine::AudioSource>(); }

void AudioController::setting(const engine::AudioClip* ac, float volume) {
    if (AS) {
        AS->clip = ac;
        AS->play();
        AS->volume = volume;
    }
    // Runs even without a source, so the object still gets freed.
    startRoutine(fade());
}

engine::Routine AudioController::fade() {
    co_await YieldInstructionCache::WaitForSeconds(0.5f);
    gameObject().setActive(false);
}
