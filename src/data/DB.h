#pragma once
// The game database: every authored table and the user's data, reachable as DB::ins.
// The scene fills the tables before the object is first activated; on creation the database
// asks for the screen, publishes itself and loads the user's data (or writes the first save).
#include <memory>
#include <vector>

#include "data/AniData.h"
#include "data/BossData.h"
#include "data/EvolutionData.h"
#include "data/ItemData.h"
#include "data/Settings.h"
#include "data/SkillData.h"
#include "data/StatData.h"
#include "data/UnitData.h"
#include "data/UpgradeData.h"
#include "data/UserData.h"
#include "engine/core/Component.h"
#include "engine/ui/FontLibrary.h"

class Progress;
class TransText;

class DB : public engine::Component {
public:
    const char* typeName() const override { return "DB"; }

    std::shared_ptr<UserData> userData;                 // loaded on creation
    Settings settings;                                  // the desktop settings, from their own file on creation
    static DB* ins;                                     // the single instance; set on creation

    std::vector<HeroData> heroDatas;                    // roster order
    std::vector<MonsterData> monsterDatas;
    std::vector<BossData> bossDatas;                    // by the time each enters
    std::vector<ItemData> itemDatas;                    // a run changes only their spawn clocks
    std::vector<UniqueSKillData> uniqueSkillDatas;
    std::vector<UpgradeSkillData> upgradeSkillDatas;
    std::vector<AutoSkillData> autoSkillDatas;
    std::vector<EvolutionData> evolutionDatas;          // what each weapon grows into, and with which card
    std::vector<AutoSkillAniData> autoAniSkillDatas;
    std::vector<UpgradeSkillAniData> upgradeAniSkillDatas;
    std::vector<MonsterAniData> monsterAniDatas;
    std::vector<ItemAniData> itemAniDatas;
    std::vector<HeroAniData> heroAniDatas;
    engine::FontLibrary fonts;                          // by asset name, each falling back on the others; texts point into it
    std::vector<TransText*> texts;                      // every registered translated text
    std::vector<StatData> statDatas;
    // What lasts between runs, beyond the save: the shop's upgrades, the heroes' mastery and the
    // levels bought (loaded on creation after the user's data, from a file of its own).
    std::vector<UpgradeData> upgradeDatas;              // shop order
    std::vector<MasteryData> masteryDatas;              // one a hero
    std::shared_ptr<Progress> progress;

    void awake() override;
    ~DB() override;
};
