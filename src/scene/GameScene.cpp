/*
 * Puts the first two objects into a World, the camera and the database, and returns the database
 * for the later scenes to build on. The database object is created inactive, filled from the
 * content folder and then activated, so activation must stay after the load. If the World has a
 * Dump, its sections hold references into the database and read it at the time of the dump, so the
 * database has to live as long as dumps are taken.
 */
#include "scene/GameScene.h"

#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "data/Data.h"
#include "data/EnumNames.h"
#include "data/Progress.h"
#include "engine/automation/Dump.h"
#include "engine/render/Camera.h"
#include "run/Boosts.h"
#include "scene/Content.h"

namespace GameScene {
namespace {

/// What lasts beyond the save: the file, the levels bought and every hero's mastery level.
nlohmann::json progressJson(const DB& db) {
    // Both start as objects, so an empty table is dumped as {} and not as null.
    nlohmann::json upgrades = nlohmann::json::object(), mastery = nlohmann::json::object();
    for (const UpgradeData& row : db.upgradeDatas)
        upgrades[std::string(enumName(row.name))] = db.progress ? db.progress->level(row.name) : 0;
    for (const HeroData& h : db.heroDatas) mastery[std::string(enumName(h.name))] = masteryLevel(db, h.name);
    return {{"file", Progress::path()}, {"upgrades", upgrades}, {"mastery", mastery}};
}

}  // namespace

DB& build(engine::World& world, const std::string& assetsDir) {
    auto& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 0, -10});
    camera.addComponent<engine::Camera>();

    // Filled while inactive: its creation must see the tables.
    auto& dbObject = world.createObject("DB", nullptr, false);
    DB& db = dbObject.addComponent<DB>();
    Content::load(db, assetsDir);
    dbObject.setActive(true);

    if (auto* dump = world.system<engine::Dump>()) {
        dump->addSection("saveFile", [] { return nlohmann::json(Data::path(Data::What::UserData)); });
        // A missing save dumps as null; otherwise its text is parsed so that it nests as JSON
        // instead of a quoted string.
        dump->addSection("userData", [&db] {
            return db.userData ? nlohmann::json::parse(db.userData->toJson()) : nlohmann::json();
        });
        dump->addSection("progress", [&db] { return progressJson(db); });
        dump->addSection("settings", [&db] { return nlohmann::json::parse(db.settings.toJson()); });
    }
    return db;
}

}  // namespace GameScene
