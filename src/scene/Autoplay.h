#pragma once
// A bot that plays the run through the player's own controls, so balance can be measured and a
// run shown without hands: it taps the tutorial away, steers the stick away from the horde
// (towards hearts when hurt, towards jewels when it is safe), picks a card at each level-up by
// a fixed preference and sets off the unique skill as soon as it is charged. From the menu it
// closes the settings and presses the start card, as a player would.
//
//   Autoplay& bot = Autoplay::attach(world, runManager);   // plays from the next frame on
//
/// Deterministic: it never draws from the World's random numbers, so a seed gives one run.
#include <cstdint>
#include <string>
#include <vector>

#include "data/SkillData.h"   // the owned skills are a default argument: a complete type
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class World;
}
class Handler;
class InGameManager;
class OutGameManager;

class Autoplay : public engine::Component {
public:
    const char* typeName() const override { return "Autoplay"; }

    InGameManager* ig = nullptr;          // the run played
    OutGameManager* og = nullptr;         // the menu it starts from (none: runs are started for it)
    bool playOn = false;                  // confirm the results and play again from the menu
    Handler* handler = nullptr;           // the stick steered
    float hurtShare = 0.7f;               // below this share of full hit points hearts come first
    int gameOvers = 0;                    // runs seen ending since the bot started

    /// A new object with the bot on it, steering the stick the hero walks by.
    static Autoplay& attach(engine::World& world, InGameManager& ig);
    bool runOver() const;                 // the results are saved (without a results screen: the panel is up)
    /// One line on the run for logs and the balance script:
    /// "autoplay: hero Warrior survived 426 s level 9 kills 223 gold 264 over" ("alive" when cut short).
    std::string summary() const;
    /// The card the bot takes: 0, 1 or 2 of the open offer (automatic skills first, then the
    /// upgrades that raise damage, then the rest; a card that teaches nothing last). `owned` are
    /// the run's automatic skills: levels of those, and new ones only while it carries few;
    /// `ownedCards` its upgrades. A partner card of a weapon it carries comes before the stats.
    static int pickCard(const std::vector<SkillData*>& offer, const std::vector<AutoSkillData>& owned = {},
                        const std::vector<UpgradeSkillData>& ownedCards = {});
    /// What the bot does with an open offer: take a card; reroll when nothing on it is worth
    /// taking and a card the draw left out is (`undrawn`); skip for the gold when it holds only
    /// rest cards, which means nothing else is left to draw.
    enum class OfferMove { Pick, Reroll, Skip };
    static OfferMove judgeOffer(const std::vector<SkillData*>& offer, const std::vector<SkillData*>& undrawn,
                                const std::vector<AutoSkillData>& owned, int rerollsLeft, int skipsLeft);
    /// The least card rank the bot takes without a reroll: a level of a weapon it carries, a new one
    /// while it carries few, more targets, the blades or attack.
    static constexpr int kWorthTaking = 80;
    /// Where to steer now: the safest of sixteen headings (or standing), judged by how close
    /// the monsters and spears would be along it; length 0 or 1.
    engine::Vector2 chooseDirection() const;

    /// Something the bot steers by.
    struct Point {
        engine::Vector2 p;
        float w;                          // how much it pulls (a goal) or pushes (a threat)
    };

    void update() override;               // dismiss panels, pick cards, fire the skill
    void fixedUpdate() override;          // steer, once per physics step

private:
    void steer(engine::Vector2 dir);      // the stick pushed fully that way (zero: let go)
    bool playMenu();                      // true while the menu is up: closes the settings, presses start
    float menuSeen_ = 0;                  // seconds the menu has been up and ready
    float overSeen_ = 0;                  // seconds the saved results have been up
    bool wasOver_ = false;                // the results panel was up on the last frame
    float offerSeen_ = 0;                 // seconds the open offer has been shown
    engine::Vector2 last_{};              // the heading of the last step, to keep from jittering
    mutable std::vector<Point> threats_, goals_;   // chooseDirection's lists, kept warm
    mutable std::vector<engine::GameObject*> active_;   // scratch: the pooled objects in play
    /// What each of the run's items is, looked up again only once its object changed shape
    /// (an item takes a heart's or a jewel's behaviour each time it is spawned).
    enum class Pickup : std::uint8_t { Other, Heart, Jewel, Magnet };
    struct PickupSeen {
        std::uint32_t stamp = 0;
        bool known = false;
        Pickup kind = Pickup::Other;
    };
    mutable std::vector<PickupSeen> pickups_;
    Pickup pickupKind(std::size_t index, const engine::GameObject& item) const;
};
