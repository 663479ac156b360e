#pragma once
// The authored scene: builds the objects the game starts with and wires them, reading content
// from the assets folder. What a level editor would save.
#include <string>

#include "engine/core/World.h"

class DB;

namespace GameScene {

/// The main camera and the game database (tables filled from `assetsDir`, then created, which
/// loads or writes the save). Registers the dump sections "saveFile" and "userData" when the
/// World has a Dump. Throws ContentError for a missing or malformed content file.
DB& build(engine::World& world, const std::string& assetsDir);

}  // namespace GameScene
