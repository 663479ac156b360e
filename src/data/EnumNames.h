#pragma once
// The names of the game's enumerations, value by value (0, 1, 2, ...), for content files that
// write them by name, for options such as --hero, and for font lookups.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Aud.h"
#include "data/Data.h"
#include "data/Fonts.h"
#include "data/ItemData.h"
#include "data/SkillData.h"
#include "data/StatData.h"
#include "data/StatInSkill.h"
#include "data/TransString.h"
#include "data/UnitData.h"
#include "data/UpgradeData.h"

// Declared but not defined, so using an enumeration that has no list below fails to compile
// instead of giving empty names.
template <class E>
struct EnumNames;   // static constexpr std::string_view names[]: the name of value i at index i

#define HORDELINE_ENUM_NAMES(E, ...)                                   \
    template <>                                                        \
    struct EnumNames<E> {                                              \
        static constexpr std::string_view names[] = {__VA_ARGS__};     \
    }

HORDELINE_ENUM_NAMES(UnitData::Size, "Small", "Middle", "Big");
HORDELINE_ENUM_NAMES(HeroData::Name, "Warrior", "Thief", "Wizard", "Necromancer");
HORDELINE_ENUM_NAMES(MonsterData::Name, "Skull", "Slime", "Anger", "Gobline", "Undead", "SmallDevil", "Zombie",
                     "BigMount");
HORDELINE_ENUM_NAMES(MonsterData::AttackType, "Follower", "Archer", "Jumper");
HORDELINE_ENUM_NAMES(ItemData::Name, "Emerald", "Heart");
HORDELINE_ENUM_NAMES(ItemData::Type, "Jewelry", "Heart");
HORDELINE_ENUM_NAMES(SkillData::Type, "UpgradeSkill", "AutoSkill", "UniqueSKill");
HORDELINE_ENUM_NAMES(AutoSkillData::Name, "FireExplosion", "Slash", "Sting", "Chain", "Boomerang", "Aura", "Meteor",
                     "Inferno", "Tempest", "Impaler", "BladeStorm", "Thunderstorm", "Cyclone", "Sanctuary", "Starfall");
HORDELINE_ENUM_NAMES(UpgradeSkillData::Name, "SpeedUp", "ExpUp", "AdUp", "HpUp", "ArmorUp", "CriticalUp", "BulNumUp",
                     "PenetrateUp", "ExpOptainUp", "BladeCircle", "Empty");
HORDELINE_ENUM_NAMES(UniqueSKillData::Name, "Rush", "Stealth", "BigBang", "Resurrection");
HORDELINE_ENUM_NAMES(StatInSkill::Sign, "Plus", "Minus");
HORDELINE_ENUM_NAMES(StatData::Name, "ad", "hp", "speed", "reload", "cool", "duration", "adRate", "critical",
                     "penetrate", "bulNum", "number", "exp");
HORDELINE_ENUM_NAMES(StatData::Sign, "plus", "minus");
HORDELINE_ENUM_NAMES(TransString::Name, "adRate", "speed", "number", "cool", "duration");
HORDELINE_ENUM_NAMES(TransString::Country, "usa", "japan", "korea");
HORDELINE_ENUM_NAMES(Fonts::Name, "BMJUA_ttf", "Arial");
HORDELINE_ENUM_NAMES(Aud::Name, "coin", "hit", "skill", "hurt");
HORDELINE_ENUM_NAMES(Data::What, "UserData", "test");
HORDELINE_ENUM_NAMES(Boost::Kind, "maxHp", "attack", "moveSpeed", "attackSpeed", "expGain", "goldGain", "revival",
                     "skillCharge", "healing", "rerolls", "skips");

#undef HORDELINE_ENUM_NAMES

/// Names past the built-in ones, in the order they came: a kind a table or a registration adds
/// ("Whip", a fifth hero) takes the next number, and the built-in values stay what the tables
/// and the save already store. One list per enumeration for the whole process.
template <class E>
std::vector<std::string>& addedEnumNames() {
    static std::vector<std::string> names;
    return names;
}

/// Back to the built-in names alone: the names a table adds are those of the content loaded last.
template <class E>
void forgetAddedNames() {
    addedEnumNames<E>().clear();
}

template <class E>
int enumCount() {
    return static_cast<int>(std::size(EnumNames<E>::names) + addedEnumNames<E>().size());
}

/// The value's name; empty for a value outside the enumeration.
template <class E>
std::string_view enumName(E value) {
    const auto i = static_cast<std::size_t>(static_cast<int>(value));
    const std::span<const std::string_view> names(EnumNames<E>::names);
    if (static_cast<int>(value) < 0) return {};
    if (i < names.size()) return names[i];
    const auto& added = addedEnumNames<E>();
    return i - names.size() < added.size() ? std::string_view(added[i - names.size()]) : std::string_view{};
}

/// The value of a name, or none.
template <class E>
std::optional<E> enumFromName(std::string_view name) {
    const std::span<const std::string_view> names(EnumNames<E>::names);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    const auto& added = addedEnumNames<E>();
    for (std::size_t i = 0; i < added.size(); ++i)
        if (added[i] == name) return static_cast<E>(names.size() + i);
    return std::nullopt;
}

/// The value of a name, added after the others when it is new.
template <class E>
E enumAddName(std::string_view name) {
    if (auto e = enumFromName<E>(name)) return *e;
    addedEnumNames<E>().emplace_back(name);
    return static_cast<E>(enumCount<E>() - 1);
}
