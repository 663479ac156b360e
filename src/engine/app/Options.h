#pragma once
// The command line of the game executable. Every option is parsed here, so modules only read
// the fields they serve; a bad command line is one error line and exit status 2.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Options {
    bool headless = false;                    // --headless: no window, no audio device, frames of 1/60 s
    bool windowed = false;                    // --windowed: a window instead of full screen
    std::optional<double> seconds;            // --seconds S: game seconds, then exit 0
    std::uint64_t seed = 1;                   // --seed N: the one random source
    std::string dataDir;                      // --data-dir DIR: the per-application data folder
    std::string script;                       // --script FILE: timed input and calls
    std::string dump;                         // --dump FILE: JSON snapshot of the state at exit
    std::string screenshot;                   // --screenshot FILE: PNG of one frame
    std::optional<double> screenshotAt;       // --screenshot-at S: game time of that frame (default: the last)
    std::string hero;                         // --hero NAME: the hero to play
    bool autoplay = false;                    // --autoplay: the game plays itself
    std::string assets;                       // --assets DIR: content folder (default: the built-in one)
    std::string backend;                      // --backend URL: the online back end to use
    bool help = false;                        // --help

    struct Result;
    /// Accepts "--name value" and "--name=value". `args` excludes the program name.
    static Result parse(const std::vector<std::string_view>& args);
    static Result parse(int argc, const char* const* argv);
    static const char* usage();               // the --help text
};

struct Options::Result {
    Options options;
    std::string error;                        // empty when the command line is good
    bool ok() const { return error.empty(); }
};

}  // namespace engine
