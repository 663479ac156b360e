#pragma once
// The game executable: options, front end, scene, frames, dump.
#include <string>

class DB;
class InGameManager;
class OutGameManager;
namespace engine {
class World;
}
namespace online {
class OnlineServices;
}

namespace Game {

/// Exit status: 0 after a normal end, 2 for a bad command line, no display or bad content.
int run(int argc, const char* const* argv);

/// The game's scenes as run() builds them, over a World that has its platform's systems: the
/// online services join the World, then the tables, the run and the menu. Throws ContentError.
struct Scenes {
    DB& db;
    InGameManager& ig;
    OutGameManager& og;
};
Scenes build(engine::World& world, online::OnlineServices& services, const std::string& assets);

}  // namespace Game
