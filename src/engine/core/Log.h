#pragma once
// The debug log: every line goes to stderr (unless muted) and to an in-memory sink that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

void info(std::string_view line);                 // one line to stderr and the memory sink
void setEcho(bool toStderr);                      // tests mute stderr and read the sink
const std::vector<std::string>& lines();          // every line logged since the last clear
void clear();                                     // empty the memory sink
bool contains(std::string_view fragment);         // any logged line holds this fragment

}  // namespace engine::Log
