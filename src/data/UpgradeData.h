#pragma once
// What lasts between runs: the upgrades bought in the menu and the mastery that a hero's
// proficiency earns. Both are authored rows of one kind of boost; the run applies them to its
// copy of the hero's record at its start (Boosts.h), never to the authored tables.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/TransString.h"
#include "data/UnitData.h"

struct Boost {
    /// What a boost raises. The first five are the hero's record; the rest belong to the run: its
    /// gold, its revivals, its copy of the unique skill, the hearts' healing and the level-up
    /// offer's rerolls and skips.
    enum class Kind : int { maxHp = 0, attack = 1, moveSpeed = 2, attackSpeed = 3, expGain = 4, goldGain = 5,
                            revival = 6, skillCharge = 7, healing = 8, rerolls = 9, skips = 10 };
    /// Fractions shown as percent ("+10%"); the revivals, rerolls and skips are counts ("+1").
    static bool isPercent(Kind k) { return k != Kind::revival && k != Kind::rerolls && k != Kind::skips; }
};

/// One upgrade of the shop: level n costs prices[n - 1] and gives n x step.
struct UpgradeData {
    Boost::Kind name{};
    std::shared_ptr<TransString> displayName;
    std::string sprite;                    // its picture in the shop, by sprite name
    std::shared_ptr<TransString> effect;   // "{}" stands for the amount: "Max HP +{}%"
    float step = 0;
    std::vector<int> prices;               // one a level, rising

    int maxLevel() const { return static_cast<int>(prices.size()); }
};

/// A hero's mastery: every `proficiencyPerLevel` of proficiency is a level, up to maxLevel, and
/// each gives step of its kind.
struct MasteryData {
    HeroData::Name name{};
    Boost::Kind kind{};
    float step = 0;
    int maxLevel = 0;
    std::shared_ptr<TransString> effect;   // "{}" stands for the amount

    static constexpr float proficiencyPerLevel = 1000;
    int levelOf(float proficiency) const;
};

/// `words` in the current language with each "{}" taking the next of `values` (a "{}" past the
/// values stays as it is).
std::string withValues(const TransString* words, std::initializer_list<std::string> values);

/// An effect text with its amount: "{}" in `text` becomes `amount` (x 100 for a percent kind) in
/// the general number format.
std::string boostText(const TransString* text, Boost::Kind kind, float amount);
