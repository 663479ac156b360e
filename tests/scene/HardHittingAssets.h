#pragma once
// A private copy of the game's content in which every monster kind comes from the first second
// and hits hard: a run played by the real executable ends within seconds whatever the hero does.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scene/Content.h"

/// Fills `dir` (made empty first) with "assets", the changed copy; returns that folder.
inline std::filesystem::path copyHardHittingAssets(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(Content::defaultAssetsDir(), dir / "assets", fs::copy_options::recursive);
    const fs::path kinds = dir / "assets" / "tables" / "monsterDatas.json";
    nlohmann::json table = nlohmann::json::parse(std::ifstream(kinds));
    for (nlohmann::json& k : table) {
        k["spawnTime"] = 0;
        k["ad"] = 60;
        k["cool"] = 0.3;
    }
    std::ofstream(kinds) << table.dump(2);
    return dir / "assets";
}
