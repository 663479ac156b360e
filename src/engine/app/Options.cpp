/*
 * Turns command-line arguments into an Options value or a one-line error, and prints the matching
 * help text. The constructor fills a table of flags, each with a name, a value name and a function
 * that applies it; the game appends its own entries to the same table before parsing. Parsing
 * looks up each argument there, lets the entry store its value, and checks combinations at the
 * end. The help text is built from that table too, so an added option needs no second list.
 */
#include "engine/app/Options.h"

#include <charconv>
#include <cmath>

#include "engine/io/DataFolder.h"

#include "engine/compat/CharConv.h"

namespace engine {
namespace {

// The number must fill the whole text: a parse that stops early, as at the "s" of "5s", is
// refused, as are infinities, NaN and negative values.
std::optional<double> parseSeconds(std::string_view v) {
    double d = 0;
    auto [p, ec] = charconv::parse(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d) || d < 0) return std::nullopt;
    return d;
}

// Reading into an unsigned type refuses a minus sign, and a number beyond 64 bits comes back as a
// range error instead of wrapping.
std::optional<std::uint64_t> parseSeed(std::string_view v) {
    std::uint64_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
    return n;
}

// An empty field means "not given" to the checks in parse, so "--dump=" must fail here instead of
// passing for an absent option.
std::string text(std::string& field, std::string_view v) {
    if (v.empty()) return "needs a value";
    field = std::string(v);
    return {};
}

std::string quoted(std::string_view s) {
    std::string q(1, '\'');
    return q.append(s).append(1, '\'');
}

constexpr std::size_t kHelpColumn = 22;   // where the help text starts, after "  "

}  // namespace

CommandLine::CommandLine() {
    auto flag = [this](const char* name, const char* valueName, std::string help,
                       std::function<std::string(Options&, std::string_view)> apply) {
        flags_.push_back({name, valueName, std::move(help), std::move(apply)});
    };
    // The lambda returned holds the member pointer by value, so it stays usable in the table after
    // the constructor ends.
    auto on = [](bool Options::*field) {
        return [field](Options& o, std::string_view) {
            o.*field = true;
            return std::string();
        };
    };
    auto file = [](std::string Options::*field) {
        return [field](Options& o, std::string_view v) { return text(o.*field, v); };
    };
    flag("--headless", "", "no window and no sound; frames of 1/60 s as fast as possible", on(&Options::headless));
    flag("--windowed", "", "play in a window instead of full screen", on(&Options::windowed));
    flag("--seconds", "S", "run S game seconds, then exit", [](Options& o, std::string_view v) {
        o.seconds = parseSeconds(v);
        // This asks whether a number was parsed, not whether it is nonzero, so "--seconds 0" is
        // accepted.
        return o.seconds ? std::string() : "wants a number of seconds, 0 or more";
    });
    flag("--seed", "N", "seed of the game's random source (default 1)", [](Options& o, std::string_view v) {
        auto s = parseSeed(v);
        if (!s) return std::string("wants a whole number, 0 or more");
        o.seed = *s;
        o.seedGiven = true;
        return std::string();
    });
    flag("--data-dir", "DIR", "folder for the save file (default $XDG_DATA_HOME/" + DataFolder::application() + ")",
         file(&Options::dataDir));
    flag("--script", "FILE", "timed input and calls, one 'at SECONDS ACTION' per line; or a recorded session", file(&Options::script));
    flag("--record", "FILE", "write the session down as a script that plays it again", file(&Options::record));
    flag("--dump", "FILE", "write a JSON snapshot of the game state at exit", file(&Options::dump));
    flag("--screenshot", "FILE", "write a PNG of one frame", file(&Options::screenshot));
    flag("--screenshot-at", "S", "game time of that frame", [](Options& o, std::string_view v) {
        o.screenshotAt = parseSeconds(v);
        return o.screenshotAt ? std::string() : "wants a number of seconds, 0 or more";
    });
    flag("--verbose", "", "the debug log on standard error too (it is always in the data folder's " +
         std::string(kLogFileName) + ")", on(&Options::verbose));
    flag("--help", "", "this text", on(&Options::help));
    // Counted right after --help is added, which puts --help at index engineCount_ - 1, where
    // usage looks for it; new engine options belong above it.
    engineCount_ = flags_.size();
}

// The callback runs in the middle of parse, so whatever it captures must still be alive then.
void CommandLine::addSwitch(std::string name, std::string help, std::function<void()> on) {
    flags_.push_back({std::move(name), "", std::move(help), [on = std::move(on)](Options&, std::string_view) {
                          on();
                          return std::string();
                      }});
}

// An empty value, as in "--level=", reaches the check unfiltered, so the check itself must refuse
// it where it matters.
void CommandLine::addValue(std::string name, std::string valueName, std::string help, Take take) {
    flags_.push_back({std::move(name), std::move(valueName), std::move(help),
                      [take = std::move(take)](Options&, std::string_view v) { return take(v); }});
}

Options::Result CommandLine::parse(const std::vector<std::string_view>& args) const {
    Options::Result r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=" only: "--dump=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        // The search runs to the end, so of two entries with the same name the later one applies.
        for (const auto& f : flags_)
            if (f.name == name) flag = &f;
        if (!flag) {
            r.error = "unknown option " + quoted(arg) + " (see --help)";
            return r;
        }
        std::string_view value;
        if (!flag->valueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, even with leading dashes; the
                // increment keeps it from being read as an option.
                value = args[++i];
            } else {
                r.error = std::string(name) + " needs a value";
                return r;
            }
        } else if (inlineValue) {
            r.error = std::string(name) + " takes no value";
            return r;
        }
        // The pieces join into one line, such as "--seed wants a whole number, 0 or more, not
        // 'x'".
        if (auto why = flag->apply(r.options, value); !why.empty()) {
            r.error = std::string(name) + " " + why + ", not " + quoted(value);
            return r;
        }
    }
    // Checked once all arguments are read, so their order does not matter; only the first conflict
    // is reported.
    if (r.options.headless && r.options.windowed) r.error = "--headless and --windowed exclude each other";
    else if (r.options.screenshotAt && r.options.screenshot.empty()) r.error = "--screenshot-at needs --screenshot FILE";
    else if (!r.options.record.empty() && r.options.headless) r.error = "--record records a player in a window; leave out --headless";
    else if (!r.options.record.empty() && !r.options.script.empty()) r.error = "--record and --script exclude each other";
    else if (!r.options.record.empty() && r.options.record == r.options.dump) r.error = "--record and --dump name the same file";
    return r;
}

Options::Result CommandLine::parse(int argc, const char* const* argv) const {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

std::string CommandLine::usage() const {
    std::string out = "options:\n";
    auto line = [&out](const Flag& f) {
        std::string left = f.name + (f.valueName.empty() ? "" : " " + f.valueName);
        // Shorter names are padded to the column; one of 22 characters or more gets a single
        // space, so it never runs into its help.
        if (left.size() < kHelpColumn) left.resize(kHelpColumn, ' ');
        else left += ' ';
        out += "  " + left + f.help + "\n";
    };
    // The engine's (but --help), the game's, then --help.
    for (std::size_t i = 0; i + 1 < engineCount_; ++i) line(flags_[i]);
    for (std::size_t i = engineCount_; i < flags_.size(); ++i) line(flags_[i]);
    line(flags_[engineCount_ - 1]);
    return out;
}

}  // namespace engine
