#pragma once
// A world with its own data folder in a fresh temporary directory, and the game database on demand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/DB.h"
#include "data/Data.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Base64.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

class DataFixture : public ::testing::Test {
protected:
    std::string root;          // the temporary directory
    std::string folder;        // the data folder inside it
    engine::World world;

    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "hordeline-data-XXXXXX").string();
        root = ::mkdtemp(t.data());
        folder = root + "/data";
        engine::DataFolder::setOverride(folder);
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    void TearDown() override {
        engine::DataFolder::setOverride("");
        std::filesystem::remove_all(root);
    }

    std::string saveFile() const { return folder + "UserDatatxt"; }
    void writeSaveJson(const std::string& json) const { engine::Files::writeAtomic(saveFile(), engine::Base64::encode(json)); }
    std::string savedJson() const {
        auto text = engine::Files::readText(saveFile());
        auto bytes = text ? engine::Base64::decode(*text) : std::nullopt;
        return bytes ? *bytes : std::string("<unreadable>");
    }

    /// The game database as the scene makes it: filled while inactive, then created.
    DB& makeDB() {
        auto& o = world.createObject("DB", nullptr, false);
        DB& db = o.addComponent<DB>();
        o.setActive(true);
        return db;
    }

    void runSeconds(double s) {
        const double end = world.time().time + s;
        while (world.time().time + 1e-9 < end) world.runFrame(1.0f / 60.0f);
    }
};
