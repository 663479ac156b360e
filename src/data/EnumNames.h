#pragma once
// The names of the game's enumerations, value by value (0, 1, 2, ...), for content files that
// write them by name, for options such as --hero, and for font lookups.
#include <optional>
#include <span>
#include <string_view>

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
HORDELINE_ENUM_NAMES(AutoSkillData::Name, "FireExplosion", "Slash", "Sting");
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
                     "skillCharge", "healing");

#undef HORDELINE_ENUM_NAMES

/// The value's name; empty for a value outside the enumeration.
template <class E>
constexpr std::string_view enumName(E value) {
    const auto i = static_cast<int>(value);
    const std::span<const std::string_view> names(EnumNames<E>::names);
    return i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : std::string_view{};
}

/// The value of a name, or none.
template <class E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    const std::span<const std::string_view> names(EnumNames<E>::names);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

template <class E>
constexpr int enumCount() {
    return static_cast<int>(std::size(EnumNames<E>::names));
}
