#include "scene/run/RunSounds.h"

#include "data/Aud.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"

RunSounds::RunSounds() {
    // Any of the run's effects on demand, as the run would play it: for hearing and measuring the mix.
    publish("sample", [this](const engine::OpArg& a) {
        if (a.value < 4) {
            if (ig) ig->aud(static_cast<Aud::Name>(a.value));
        } else if (a.value < 7) {
            play(static_cast<Jingle>(a.value - 4));
        }
    });
}

void RunSounds::play(Jingle j) {
    const auto i = static_cast<std::size_t>(j);
    engine::AudioSource* s = sources[i];
    if (!s || !clips[i]) return;
    s->clip = clips[i];
    s->play();
}

void RunSounds::update() {
    if (!ig || !ig->pc) return;
    sinceHurt_ += world().time().deltaTime;

    const bool over = ig->gameOverPanel && ig->gameOverPanel->activeSelf();
    if (over && !over_) play(Jingle::death);
    over_ = over;

    const bool offer = ig->isOfferOpen();
    if (offer && !offer_) play(Jingle::levelUp);
    if (!offer && offer_ && !over) play(Jingle::pick);
    offer_ = offer;

    // A new run gives the hero full hit points: only a fall from the last frame's is a hit.
    const float hp = ig->pc->curHd.hp;
    if (hp < lastHp_ && hp > 0 && !over && sinceHurt_ >= kHurtGap) {
        ig->aud(Aud::Name::hurt);
        sinceHurt_ = 0;
    }
    lastHp_ = hp;
}
