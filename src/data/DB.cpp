#include "data/DB.h"

#include <algorithm>

#include "data/Data.h"
#include "data/Progress.h"
#include "engine/app/Screen.h"
#include "engine/audio/Mixer.h"
#include "engine/core/CanvasSize.h"
#include "engine/core/World.h"

DB* DB::ins = nullptr;

DB::~DB() {
    if (ins == this) ins = nullptr;
}

void DB::awake() {
    if (auto* screen = world().system<engine::Screen>()) screen->setResolution(engine::kCanvasWidth, engine::kCanvasHeight, true);
    ins = this;
    Data::removeLeftovers(Data::What::UserData);
    auto loaded = Data::load<UserData>(Data::What::UserData);
    if (!loaded) {
        UserData fresh;
        fresh.heroSavers.push_back(HeroSaver{HeroData::Name::Warrior, 0});
        // A save that is there but cannot be read is not written over, nor read again.
        if (!Data::isKept(Data::What::UserData)) {
            Data::save(fresh, Data::What::UserData);
            loaded = Data::load<UserData>(Data::What::UserData);
        }
        // Should the folder be unwritable, play on with the fresh data rather than with none.
        if (!loaded) loaded = std::make_shared<UserData>(fresh);
    }
    userData = loaded;
    if (!monsterDatas.empty())
        userData->playableStage(std::min_element(monsterDatas.begin(), monsterDatas.end(), [](const auto& a, const auto& b) {
                                    return a.spawnStage < b.spawnStage;
                                })->spawnStage);
    progress = Progress::load(*userData);
    settings = SettingsFile::load();
    if (auto* mixer = world().system<engine::Mixer>()) settings.applyVolumes(*mixer);
}
