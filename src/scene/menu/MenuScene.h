#pragma once
// The game around the run as authored: the screen cover and touch dots (ScreenManager), the
// menu's canvas with its panel set (main panel with the four cards, hero roster and info,
// leaderboard, an empty mode panel) and the upgrades panel, the settings and the loading cover, the results in the
// run's results panel, and the menu manager wired to all of it with the music source on its
// object. Places, colours and font sizes come from the "screen", "menu", "roster", "upgrades", "settings",
// "ranking" and "results" sections of assets/scene/ui.json.
#include <string>

#include "engine/core/World.h"

class DB;
class InGameManager;
class OutGameManager;
namespace online {
class OnlineServices;
}

namespace MenuScene {

/// Builds over the run's scene (RunScene::build first) and returns the menu manager, created:
/// sign-in started, loading cover up, menu music playing. The run's screen is switched off until
/// a run starts. Registers the dump sections "menu" and "results" when the World has a Dump.
/// Throws ContentError for a missing or malformed entry.
OutGameManager& build(engine::World& world, DB& db, InGameManager& ig, online::OnlineServices& services,
                      const std::string& assetsDir);

/// Past the menu: a run starts at once with `hero` (by name; empty: the chosen one), the run's
/// screen shows without a fade, and the stored choice stays as it was. False for an unknown name.
bool startRun(OutGameManager& og, const std::string& hero);

}  // namespace MenuScene
