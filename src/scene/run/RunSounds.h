#pragma once
// The run's sounds that answer to what happens rather than to a call: the hurt sound when the
// hero loses hit points, a jingle when an offer opens, a chime when a card is picked and a fall
// when the hero dies. It only watches the run; the hurt sound goes through the run's sound
// players like every effect, the three jingles play on sources of their own, so neither is cut
// short by the players' half second nor takes a player from the shots.
#include <array>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine
class InGameManager;

class RunSounds : public engine::Component {
public:
    const char* typeName() const override { return "RunSounds"; }

    enum class Jingle { levelUp, pick, death };
    static constexpr float kHurtGap = 0.25f;   // seconds: contact damage lands every step, the sound not

    InGameManager* ig = nullptr;
    std::array<const engine::AudioClip*, 3> clips{};      // by Jingle
    std::array<engine::AudioSource*, 3> sources{};        // by Jingle

    RunSounds();
    void update() override;
    void play(Jingle j);

private:
    float lastHp_ = -1;
    float sinceHurt_ = kHurtGap;
    bool offer_ = false, over_ = false;
};
