#include "scene/GameScene.h"

#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "data/Data.h"
#include "engine/automation/Dump.h"
#include "engine/render/Camera.h"
#include "scene/Content.h"

namespace GameScene {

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
        dump->addSection("userData", [&db] {
            return db.userData ? nlohmann::json::parse(db.userData->toJson()) : nlohmann::json();
        });
        dump->addSection("settings", [&db] { return nlohmann::json::parse(db.settings.toJson()); });
    }
    return db;
}

}  // namespace GameScene
