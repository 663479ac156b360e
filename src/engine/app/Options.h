#pragma once
// The command line of the executable. The engine's own options fill `Options`; the game adds
// its own to the same CommandLine, parsed by the same rules and listed by --help after the
// engine's. A bad command line is one error line (the caller prints it) and exit status 2.
//
//   CommandLine cl;
//   cl.addSwitch("--fast", "skip the intro", [&] { fast = true; });
//   cl.addValue("--level", "N", "the level to start", [&](std::string_view v) { level = v; return ""; });
//   auto parsed = cl.parse(argc, argv);       // parsed.options: the engine's; parsed.error: one line
//   std::fputs(cl.usage().c_str(), stdout);   // --help
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/Script.h"

namespace engine {

inline constexpr const char* kLogFileName = "log.txt";   // the debug log, in the data folder

struct Options {
    bool headless = false;                    // --headless: no window, no audio device, frames of 1/60 s
    bool windowed = false;                    // --windowed: a window instead of full screen
    std::optional<double> seconds;            // --seconds S: game seconds, then exit 0
    std::uint64_t seed = 1;                   // --seed N: the one random source
    bool seedGiven = false;                   // --seed was given (a replay's seed must agree)
    std::string dataDir;                      // --data-dir DIR: the per-application data folder
    std::string script;                       // --script FILE: timed input and calls, or a recorded session
    std::string record;                       // --record FILE: write the session down as a script
    std::string dump;                         // --dump FILE: JSON snapshot of the state at exit
    std::string screenshot;                   // --screenshot FILE: PNG of one frame
    std::optional<double> screenshotAt;       // --screenshot-at S: game time of that frame (default: the last)
    bool verbose = false;                     // --verbose: the debug log on stderr too
    bool help = false;                        // --help
    /// Not from the command line: set by the game, what shapes a session besides the seed (the
    /// content's hash, its own options). A recording keeps it; a recorded session must agree.
    SessionSettings session;

    struct Result;
};

struct Options::Result {
    Options options;
    std::string error;                        // empty when the command line is good
    bool ok() const { return error.empty(); }
};

class CommandLine {
public:
    /// A value's check: an error text for a bad value ("wants a number"), empty when taken.
    using Take = std::function<std::string(std::string_view value)>;

    CommandLine();                            // knows the engine's options

    // The game's options, listed by --help in the order added
    void addSwitch(std::string name, std::string help, std::function<void()> on);        // "--name"
    void addValue(std::string name, std::string valueName, std::string help, Take take); // "--name VALUE", "--name=VALUE"

    /// Accepts "--name value" and "--name=value". `args` excludes the program name.
    Options::Result parse(const std::vector<std::string_view>& args) const;
    Options::Result parse(int argc, const char* const* argv) const;
    std::string usage() const;                // the --help text: the engine's options, the game's, --help

private:
    struct Flag {
        std::string name;
        std::string valueName;                // empty: a switch that takes no value
        std::string help;
        std::function<std::string(Options&, std::string_view)> apply;   // an error text, or empty
    };
    std::vector<Flag> flags_;
    std::size_t engineCount_ = 0;             // the engine's come first; --help is listed last
};

}  // namespace engine
