#pragma once
// The World a run's benchmark plays in: the engine systems a headless run uses (as the platform
// adds them: input, physics, interface, animation, sound without a device), the main camera and a
// database over the authored tables, in a data folder of its own that goes with it. The database
// object stays asleep until `openDatabase`, so a benchmark can shape the tables first.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/DB.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "scene/Content.h"

namespace bench {

struct RunWorld {
    explicit RunWorld(const std::string& name) : input(world.time()), physics(world), ui(world, input) {
        engine::Log::setEcho(false);
        dataDir = std::filesystem::temp_directory_path() / ("hordeline-bench-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        engine::DataFolder::setOverride(dataDir.string() + "/data");
        world.addSystem(input);
        world.addSystem(physics);
        world.addSystem(ui);
        world.addSystem(animation);
        world.addSystem(mixer);
        auto& camera = world.createObject("Main Camera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
        dbObject = &world.createObject("DB", nullptr, false);
        db = &dbObject->addComponent<DB>();
        Content::load(*db, Content::defaultAssetsDir());
    }
    RunWorld(const RunWorld&) = delete;
    RunWorld& operator=(const RunWorld&) = delete;
    ~RunWorld() {
        engine::DataFolder::setOverride({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Wakes the database with the tables as they now stand; the run shows no tutorial panel.
    void openDatabase() {
        dbObject->setActive(true);
        db->userData->TutoNum = 10;
    }

    engine::World world;
    engine::Input input;
    engine::PhysicsWorld physics;
    engine::UISystem ui;
    engine::AnimationSystem animation;
    engine::Mixer mixer;
    engine::GameObject* dbObject = nullptr;
    DB* db = nullptr;
    std::filesystem::path dataDir;
};

}  // namespace bench
