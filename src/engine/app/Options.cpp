#include "engine/app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace engine {
namespace {

std::optional<double> parseSeconds(std::string_view v) {
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d) || d < 0) return std::nullopt;
    return d;
}

std::optional<std::uint64_t> parseSeed(std::string_view v) {
    std::uint64_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
    return n;
}

struct Flag {
    std::string_view name;
    bool takesValue;
    // Returns an error text for a bad value, empty when taken.
    std::function<std::string(Options&, std::string_view)> apply;
};

std::string text(std::string& field, std::string_view v) {
    if (v.empty()) return "needs a value";
    field = std::string(v);
    return {};
}

const std::vector<Flag>& flags() {
    static const std::vector<Flag> all = {
        {"--headless", false, [](Options& o, std::string_view) { o.headless = true; return std::string(); }},
        {"--windowed", false, [](Options& o, std::string_view) { o.windowed = true; return std::string(); }},
        {"--autoplay", false, [](Options& o, std::string_view) { o.autoplay = true; return std::string(); }},
        {"--help", false, [](Options& o, std::string_view) { o.help = true; return std::string(); }},
        {"--seconds", true,
         [](Options& o, std::string_view v) {
             o.seconds = parseSeconds(v);
             return o.seconds ? std::string() : "wants a number of seconds, 0 or more";
         }},
        {"--screenshot-at", true,
         [](Options& o, std::string_view v) {
             o.screenshotAt = parseSeconds(v);
             return o.screenshotAt ? std::string() : "wants a number of seconds, 0 or more";
         }},
        {"--seed", true,
         [](Options& o, std::string_view v) {
             auto s = parseSeed(v);
             if (!s) return std::string("wants a whole number, 0 or more");
             o.seed = *s;
             return std::string();
         }},
        {"--data-dir", true, [](Options& o, std::string_view v) { return text(o.dataDir, v); }},
        {"--script", true, [](Options& o, std::string_view v) { return text(o.script, v); }},
        {"--dump", true, [](Options& o, std::string_view v) { return text(o.dump, v); }},
        {"--screenshot", true, [](Options& o, std::string_view v) { return text(o.screenshot, v); }},
        {"--hero", true, [](Options& o, std::string_view v) { return text(o.hero, v); }},
        {"--assets", true, [](Options& o, std::string_view v) { return text(o.assets, v); }},
        {"--backend", true,
         [](Options& o, std::string_view v) {
             if (!v.starts_with("http://") && !v.starts_with("https://")) return std::string("wants http://HOST:PORT");
             o.backend = std::string(v);
             return std::string();
         }},
    };
    return all;
}

std::string quoted(std::string_view s) {
    std::string q(1, '\'');
    return q.append(s).append(1, '\'');
}

}  // namespace

Options::Result Options::parse(const std::vector<std::string_view>& args) {
    Result r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        for (const auto& f : flags())
            if (f.name == name) flag = &f;
        if (!flag) {
            r.error = "unknown option " + quoted(arg) + " (see --help)";
            return r;
        }
        std::string_view value;
        if (flag->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                r.error = std::string(name) + " needs a value";
                return r;
            }
        } else if (inlineValue) {
            r.error = std::string(name) + " takes no value";
            return r;
        }
        if (auto why = flag->apply(r.options, value); !why.empty()) {
            r.error = std::string(name) + " " + why + ", not " + quoted(value);
            return r;
        }
    }
    if (r.options.headless && r.options.windowed) r.error = "--headless and --windowed exclude each other";
    else if (r.options.screenshotAt && r.options.screenshot.empty()) r.error = "--screenshot-at needs --screenshot FILE";
    return r;
}

Options::Result Options::parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

const char* Options::usage() {
    return "options:\n"
           "  --headless            no window and no sound; frames of 1/60 s as fast as possible\n"
           "  --windowed            play in a window instead of full screen\n"
           "  --seconds S           run S game seconds, then exit\n"
           "  --seed N              seed of the game's random source (default 1)\n"
           "  --data-dir DIR        folder for the save file (default $XDG_DATA_HOME/Hordeline)\n"
           "  --script FILE         timed input and calls, one 'at SECONDS ACTION' per line\n"
           "  --dump FILE           write a JSON snapshot of the game state at exit\n"
           "  --screenshot FILE     write a PNG of one frame\n"
           "  --screenshot-at S     game time of that frame\n"
           "  --hero NAME           the hero to play\n"
           "  --autoplay            the game plays itself\n"
           "  --assets DIR          content folder\n"
           "  --backend URL         online back end, e.g. http://127.0.0.1:8080 (default: one inside the game;\n"
           "                        headless runs without it stay offline)\n"
           "  --help                this text\n";
}

}  // namespace engine
