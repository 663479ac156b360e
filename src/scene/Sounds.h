#pragma once
// The game's sounds, described in assets/sounds.json and synthesized at their first play: the effects of a run and
// the looping tune of each screen. Lives on the scene's sound bank object for the whole game,
// because audio sources point at the clips, never copy them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

class Sounds : public engine::Component {
public:
    const char* typeName() const override { return "Sounds"; }

    static constexpr const char* kFile = "sounds.json";   // under the assets folder
    /// What the scene asks for. A bank without one of them, or with an effect where a tune
    /// belongs, is refused at load rather than playing silence later.
    static constexpr std::array<const char*, 4> kEffects{"coin", "hit", "skill", "hurt"};
    static constexpr std::array<const char*, 2> kTunes{"run", "menu"};
    /// Short tunes played once: an offer opening, a card picked, the hero's death (RunSounds::Jingle order).
    static constexpr std::array<const char*, 3> kJingles{"levelUp", "pick", "death"};

    /// Reads and synthesizes the bank. Throws ContentError naming the file and the entry.
    void load(const std::string& assetsDir);
    const engine::AudioClip* clip(std::string_view name) const;   // null for an unknown name
    const std::vector<engine::AudioClip>& clips() const { return bank_; }

private:
    std::vector<engine::AudioClip> bank_;
};
