#pragma once
// The run's bosses, one a row of the boss table: each enters once a run when the run clock
// reaches its time, from the right edge of the view. A few seconds before, a banner names it and
// a horn sounds; while it lives its name and hit points show on a bar at the top of the screen;
// its death pays its gold and experience as any monster's does and leaves a chest (run/Elites).
// Everything a boss needs is made when the field is built: its body, its marks on the ground.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
struct AudioClip;
}
class BossController;
class InGameManager;
class TransText;
struct BossData;

class Bosses : public engine::Component {
public:
    const char* typeName() const override { return "Bosses"; }

    static constexpr float kWarnAhead = 3;     // run-clock seconds between the warning and the boss
    static constexpr float kBanner = 4.5f;     // seconds the banner shows: into the fight
    static constexpr float kEnterAt = 7;       // world units right of the hero where a boss comes in

    enum class Phase { Coming, Warned, Alive, Gone };
    struct Boss {
        const BossData* row = nullptr;
        engine::GameObject* body = nullptr;             // a monster object of its own (tag "mon")
        std::vector<engine::GameObject*> marks;         // its strike's marks on the ground
        Phase phase = Phase::Coming;
        bool defeated = false;                          // killed in this run (not merely gone)
    };

    InGameManager* ig = nullptr;
    std::vector<Boss> bosses;                           // by the time each enters
    engine::GameObject* banner = nullptr;               // the warning
    TransText* bannerText = nullptr;
    engine::GameObject* bar = nullptr;                  // the health bar and the name over it
    engine::Image* barFill = nullptr;
    TransText* barName = nullptr;
    const engine::AudioClip* warnClip = nullptr;
    const engine::AudioClip* strikeClip = nullptr;

    bool isBoss(const engine::GameObject& o) const { return find(o) != nullptr; }
    /// A monster died: a boss's death ends its fight and leaves its chest. Anything else: nothing.
    void died(engine::GameObject& monster);
    void reset();                                       // a new run: every boss to come again
    BossController* controller(const Boss& b) const;    // its behaviour while in play, else null
    float maxHp(const Boss& b) const;
    const Boss* onBar() const;                          // the boss whose bar shows: the first alive
    float bannerShown() const { return bannerShown_; }

    void awake() override;                              // the texts join the language's, then all hides
    void fixedUpdate() override;                        // the clock, unless the run is paused
    void update() override;                             // the bar follows the hit points

private:
    const Boss* find(const engine::GameObject& o) const;
    void warn(Boss& b);
    void enter(Boss& b);
    void leave(Boss& b);   // marks away, the bar hidden when no other boss lives

    float bannerShown_ = -1;   // running seconds the banner has shown; < 0 hidden
};
