#pragma once
// The log. A debug line (info) goes to the log file and to an in-memory sink that tests read, and
// to stderr only when verbose; an error goes to stderr too, so stderr holds errors only.
//
/// A fault is an error about wiring that can only be a mistake (a call by name that names no
/// operation): logged as an error, then handed to the fault handler, which the tests set to
/// fail the running test. The game sets none: a player sees the line, the game goes on.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

void info(std::string_view line);                 // a debug line: the file, the sink, stderr when verbose
void error(std::string_view line);                // something went wrong: the file, the sink and stderr
void setVerbose(bool debugToStderr);              // --verbose
void setEcho(bool toStderr);                      // tests mute stderr and read the sink
/// Every later line also goes to `path` (the last session's log kept as `path`.old), flushed line
/// by line, up to `maxBytes`. False when it cannot be opened: the lines still go elsewhere.
bool toFile(const std::string& path, std::size_t maxBytes = 4u << 20);
void closeFile();
const std::vector<std::string>& lines();          // every line logged since the last clear
void clear();                                     // empty the memory sink
bool contains(std::string_view fragment);         // any logged line holds this fragment

using FaultHandler = std::function<void(std::string_view line)>;
void fault(std::string_view line);                // one line, as error, then to the fault handler
FaultHandler setFaultHandler(FaultHandler handler);   // returns the one it replaces; null: none

}  // namespace engine::Log
