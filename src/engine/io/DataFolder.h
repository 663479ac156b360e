#pragma once
// The per-application data folder: "$XDG_DATA_HOME/<application>", else "~/.local/share/<application>",
// or the folder given with --data-dir. Its path is text without a trailing slash; callers that
// append a file name add their own separator (or, for a file kept beside the folder, none).
#include <string>

namespace engine::DataFolder {

void setApplication(std::string name);     // the folder's name under the data home, given by the game
const std::string& application();          // that name ("Application" until set)
void setOverride(std::string path);        // --data-dir; empty: back to the default
std::string path();                        // the folder's path text; the folder is created on first use
/// Holds the folder for this process until it exits (an advisory lock on the folder itself), so
/// two copies never save over each other. False, with one line in `error`, when another holds it.
bool hold(std::string& error);

}  // namespace engine::DataFolder
