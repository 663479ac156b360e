#pragma once
// Look records: a name bound to an animation controller and a sprite. The animation and sprite
// modules resolve these asset names; the records only carry them.
#include <string>

#include "data/ItemData.h"
#include "data/SkillData.h"
#include "data/UnitData.h"

template <class NameT>
struct AniData {
    std::string rc;       // animation controller asset name
    std::string sprite;   // sprite asset name
    NameT name{};
};

struct HeroAniData : AniData<HeroData::Name> {};
struct MonsterAniData : AniData<MonsterData::Name> {};
struct ItemAniData : AniData<ItemData::Name> {};
struct AutoSkillAniData : AniData<AutoSkillData::Name> {};
struct UpgradeSkillAniData : AniData<UpgradeSkillData::Name> {};
