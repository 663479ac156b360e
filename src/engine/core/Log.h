#pragma once
// The debug log: every line goes to stderr (unless muted) and to an in-memory sink that tests read.
//
/// A fault is a line about wiring that can only be a mistake (a call by name that names no
/// operation): logged like any line, then handed to the fault handler, which the tests set to
/// fail the running test. The game sets none: a player sees the line, the game goes on.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

void info(std::string_view line);                 // one line to stderr and the memory sink
void setEcho(bool toStderr);                      // tests mute stderr and read the sink
const std::vector<std::string>& lines();          // every line logged since the last clear
void clear();                                     // empty the memory sink
bool contains(std::string_view fragment);         // any logged line holds this fragment

using FaultHandler = std::function<void(std::string_view line)>;
void fault(std::string_view line);                // one line, as info, then to the fault handler
FaultHandler setFaultHandler(FaultHandler handler);   // returns the one it replaces; null: none

}  // namespace engine::Log
