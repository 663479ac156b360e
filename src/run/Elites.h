#pragma once
// Elites and their chests. About once a minute of the run clock the monster in view farthest
// from the hero (one that has just come in) turns elite: larger, tinted gold, several times its
// hit points, with a crown over it. An elite that dies leaves a chest where it fell; the hero
// opens it by walking onto it, and the chest grants an evolution that is ready (run/Evolutions),
// else raises one of the hero's skills by a level (the lowest, of those below their top), or pays
// gold when none can rise.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
struct AudioClip;
}
class InGameManager;

class Elites : public engine::Component {
public:
    const char* typeName() const override { return "Elites"; }

    static constexpr float kEvery = 60;        // run-clock seconds between two elites
    static constexpr float kHpTimes = 8;
    static constexpr float kGrow = 1.5f;
    static constexpr float kChestGold = 100;   // a chest with no skill to raise
    static constexpr engine::Color kTint{1, 0.8f, 0.3f, 1};

    InGameManager* ig = nullptr;
    std::vector<engine::GameObject*> marks;    // crowns, one per elite at a time (children)
    std::vector<engine::GameObject*> chests;   // chests on the field (children)
    const engine::AudioClip* openClip = nullptr;

    /// Turns `monster` elite; false when every crown is taken or it is one already.
    bool promote(engine::GameObject& monster);
    bool isElite(const engine::GameObject& monster) const;
    /// An elite died: its chest falls where it stood. Anything else: nothing.
    void died(engine::GameObject& monster);
    /// A chest on the field at `at`, closed (an elite's, or a boss's); none when all are out.
    void dropChest(engine::Vector3 at);
    /// The object is set up again for a new monster, or left play: no longer elite, its size back.
    void forget(engine::GameObject& monster);
    void reset();                              // a new run: no elites, no chests, the clock at 0
    int count() const { return static_cast<int>(elites_.size()); }

    void fixedUpdate() override;               // the clock, unless the run is paused
    void update() override;                    // the crowns follow their elites

private:
    struct Elite {
        engine::GameObject* monster;
        engine::GameObject* mark;
        engine::Vector3 scale;                 // the pool's size, given back when it ends
    };
    engine::GameObject* farthestInView() const;
    void end(std::size_t i);

    std::vector<Elite> elites_;
    float clock_ = 0;
    float lastClock_ = 0;
};

/// A chest an elite left. Walking onto it opens it: the lid, the reward's picture rising out of
/// it for a moment, and the reward itself at once.
class Chest : public engine::Component {
public:
    const char* typeName() const override { return "Chest"; }

    static constexpr float kReveal = 1.4f;     // seconds the open chest and its reward show

    InGameManager* ig = nullptr;
    const engine::AudioClip* openClip = nullptr;
    bool opened = false;
    float shown = 0;                           // seconds since it opened

    void drop(engine::Vector3 at);             // on the field, closed
    void open();                               // the reward and its reveal

    void fixedUpdate() override;
    void onTriggerEnter(const engine::Contact& contact) override;   // the hero walks onto it
};
