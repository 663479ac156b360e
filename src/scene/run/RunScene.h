#pragma once
// The run's field as authored: the hero with its parts (hero/HeroParts.h), every pool of the run
// manager with its pooled objects, the map, the run's UI and the run manager wired to all of it.
// Pool sizes and spawn points come from assets/scene/run.json, the particle effects from
// assets/scene/effects.json, the screen's places and texts from the "run" section of
// assets/scene/ui.json in its shared style. The builders, one job each, are in scene/run/.
// A monster pool is never made larger than the monster table could fill in a run of
// `runSeconds` if no monster ever left.
#include <map>
#include <string>
#include <vector>

#include "data/UnitData.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "scene/kit/UiLayout.h"

class DB;
class InGameManager;

namespace RunScene {

using UiLayout = kit::UiLayout;

struct Layout {
    float runSeconds = 900;             // the longest run the pools must serve
    /// Room for monsters of each size. Far beyond what is ever in play at once (bench_run reports
    /// the peaks), but not the table's worst case: every pooled object costs each frame's walks.
    int smallMonsters = 0, middleMonsters = 0, bigMonsters = 0;
    int bullets = 0, items = 0, hitParticles = 0, drawParticles = 0, dieParticles = 0, hDrawParticles = 0;
    int slashes = 0, spears = 0, undead = 0, sounds = 0, blades = 0;
    std::vector<engine::Vector2> spawnPoints;   // offsets from the hero, world units
    std::string assetsDir;                      // where the art and the sound bank are read; empty: the built-in assets
    UiLayout ui;                                // the screens' layout file; never read: the built-in one
};

/// Reads assets/scene/run.json, then assets/scene/ui.json. Throws ContentError naming the file
/// and the field.
Layout loadLayout(const std::string& assetsDir);
/// Reads only the UI file (`file` is its full path) and checks that it has all the run's screen
/// asks for; the same errors.
UiLayout loadUiLayout(const std::string& file);

/// The pool for monsters of one size: the layout's room for that size, but no more than could be
/// in play at once in a run of layout.runSeconds if none ever left (one per spawn interval of
/// each kind of that size after its start time; a kind nobody registered spawns nothing), and at least one.
int monsterPoolSize(const std::vector<MonsterData>& kinds, UnitData::Size size, const Layout& layout);

/// Builds the field into `world` (the database must exist and be filled) and returns its run
/// manager, created and ready for GameStart. Registers the dump section "run" when the World
/// has a Dump.
InGameManager& build(engine::World& world, DB& db, const Layout& layout);

}  // namespace RunScene
