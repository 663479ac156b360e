#pragma once
// The game executable: options, front end, scene, frames, dump.
namespace Game {

/// Exit status: 0 after a normal end, 2 for a bad command line, no display or bad content.
int run(int argc, const char* const* argv);

}  // namespace Game
