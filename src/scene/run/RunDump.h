#pragma once
// The "run" section of a state dump: the run manager's state, the hero's records, the spawn
// clocks and points, what is in play on the field, the skills gained and what they are doing
// ("skills": stabs left, explosion, blades out, rushes and stealths running, allies). Read by headless
// tests of whole runs.
#include <nlohmann/json.hpp>

class InGameManager;

namespace RunDump {

nlohmann::json build(const InGameManager& ig);
/// The "boss" section: each boss of the table, whether it is coming (and in how many run-clock
/// seconds), warned, alive (its hit points, where it stands, its strike: phase, fill, marks) or
/// gone; the banner and the bar as shown.
nlohmann::json bosses(const InGameManager& ig);

}  // namespace RunDump
