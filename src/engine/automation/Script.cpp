/*
 * Parses script text into a Script and rejects the first bad line with a ScriptError. loadScript
 * reads the file and passes its text to parseScript, which cuts it into lines and words. Seed and
 * setting lines are handled by two helpers, and each remaining line gets its own LineParser, which
 * returns one ScriptAction. parseScript then checks what a single line cannot show: time order,
 * and that frame lengths add up to the times written. Words are views into the text, so the text
 * must outlive parsing; the Script keeps copies.
 */
#include "engine/automation/Script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <utility>

#include "engine/compat/CharConv.h"
#include "engine/core/CanvasSize.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// Inclusive: pointer 1000 is accepted, 1001 is an error.
constexpr int kMaxPointer = 1000;
// Recorder::timeText rounds to 1e-7 s, an error of at most 5e-8, well inside this slack.
constexpr double kFrameSlack = 1e-6;   // a frame's time as written may round its sum of lengths

/// Words of a line, up to a word that starts a comment.
std::vector<std::string_view> words(std::string_view line) {
    // The result points into line and owns nothing. A '#' counts only at the start of a word:
    // "a#b" is one word, while "a #b" yields just "a".
    std::vector<std::string_view> out;
    std::size_t i = 0;
    // '\r' counts as space, so files with CRLF line ends parse the same. '\n' is absent because
    // parseScript has already split on it.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::size_t start = i;
        while (i < line.size() && !space(line[i])) ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Appends rather than chains operator+: g++ 12 warns falsely (-Wrestrict) on the chained form.
std::string quoted(std::string_view word) {
    std::string out;
    out.reserve(word.size() + 2);
    out.append(1, '\'').append(word).append(1, '\'');
    return out;
}

std::string located(const std::string& file, int line, const std::string& message) {
    std::string out = file;
    if (line > 0) out.append(":").append(std::to_string(line));
    out.append(": ").append(message);
    return out;
}

// The whole word must be a number, so "1.5s" fails. Infinity and NaN fail too, which the range
// checks in the callers rely on: a NaN would pass comparisons such as v < low || v > high.
bool parseNumber(std::string_view word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = charconv::parse(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// False for a fraction, trailing letters or a value beyond int. from_chars takes no leading '+',
// so "+5" fails as well.
bool parseInt(std::string_view word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The casts matter: isdigit and isalnum are undefined for a negative char, which bytes above 127
// can be.
bool isIdentifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

/// "Component.member" into its two names.
bool splitMember(std::string_view word, std::string& component, std::string& member) {
    // Splits at the first dot; a second one lands in the member and fails isIdentifier, so "A.b.c"
    // is refused. The outputs are written only on success.
    auto dot = word.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view c = word.substr(0, dot), m = word.substr(dot + 1);
    if (!isIdentifier(c) || !isIdentifier(m)) return false;
    component = c;
    member = m;
    return true;
}

// Parses one line that starts with "at". It keeps a reference to the file name, so it must not
// outlive that string, and w must hold at least one word because parse reads w_[0] unchecked.
class LineParser {
public:
    /// `recorded`: a recorded session's line, whose pointer may have been over the window's bars,
    /// off the canvas.
    LineParser(const std::string& file, int line, std::vector<std::string_view> w, bool recorded)
        : file_(file), line_(line), w_(std::move(w)), recorded_(recorded) {}

    // Word 0 is "at", word 1 the time, word 2 the action, and arguments start at word 3. Each
    // branch calls expectArgs before it reads an argument; without that, w_[3] could run past the
    // end. Errors leave through fail, which never returns.
    ScriptAction parse() {
        ScriptAction a;
        a.line = line_;
        if (w_[0] != "at") fail("expected 'at SECONDS ACTION', found " + quoted(w_[0]));
        if (w_.size() < 2) fail("missing the time after 'at'");
        if (!parseNumber(w_[1], a.time)) fail("bad time " + quoted(w_[1]) + " (seconds, e.g. 1.5)");
        if (a.time < 0) fail("time " + quoted(w_[1]) + " is negative");
        if (w_.size() < 3) fail("missing the action after the time");

        std::string_view action = w_[2];
        if (action == "tap" || action == "down" || action == "drag" || action == "up") {
            a.type = action == "tap" ? ScriptAction::Type::Tap
                   : action == "down" ? ScriptAction::Type::Down
                   : action == "drag" ? ScriptAction::Type::Drag
                                      : ScriptAction::Type::Up;
            expectArgs(action, 2, 3, "X Y [POINTER]");
            a.position = {coordinate("X", w_[3], kCanvasWidth), coordinate("Y", w_[4], kCanvasHeight)};
            // Six words means the optional pointer was given; with five, a.pointer keeps its
            // default 0, the mouse.
            if (w_.size() == 6 && (!parseInt(w_[5], a.pointer) || a.pointer < 0 || a.pointer > kMaxPointer))
                fail("bad pointer " + quoted(w_[5]) + " (0 the mouse, 1 to " + std::to_string(kMaxPointer) + " a finger)");
        } else if (action == "key" || action == "keydown" || action == "keyup") {
            a.type = action == "key" ? ScriptAction::Type::Key
                   : action == "keydown" ? ScriptAction::Type::KeyDown
                                         : ScriptAction::Type::KeyUp;
            expectArgs(action, 1, 1, "a key name");
            if (!keyFromName(w_[3], a.key)) fail("unknown key " + quoted(w_[3]) + " (" + keyNames() + ")");
        } else if (action == "stick") {
            a.type = ScriptAction::Type::Stick;
            expectArgs(action, 2, 2, "X Y (each -1 to 1)");
            double x = 0, y = 0;
            // Each axis is checked by itself, so a diagonal of 1 1 is allowed although it is
            // longer than 1.
            if (!parseNumber(w_[3], x) || !parseNumber(w_[4], y) || std::abs(x) > 1 || std::abs(y) > 1)
                fail("bad stick direction " + quoted(w_[3]) + " " + quoted(w_[4]) + " (each -1 to 1)");
            a.position = {static_cast<float>(x), static_cast<float>(y)};
        } else if (action == "frame") {
            a.type = ScriptAction::Type::Frame;
            expectArgs(action, 1, 1, "its length in seconds");
            double length = 0;
            if (!parseNumber(w_[3], length) || length <= 0 || length > 1)
                fail("bad frame length " + quoted(w_[3]) + " (seconds, above 0 and at most 1)");
            a.frameLength = static_cast<float>(length);
        } else if (action == "call") {
            a.type = ScriptAction::Type::Call;
            expectArgs(action, 1, 2, "Component.operation [ARG]");
            if (!splitMember(w_[3], a.component, a.operation))
                fail("bad call target " + quoted(w_[3]) + " (Component.operation)");
            if (w_.size() == 5) {
                // The two forms cannot be confused: "12" has no dot, and "1.5" fails both because
                // an identifier may not start with a digit. An integer too large for int also ends
                // in the error below.
                if (parseInt(w_[4], a.intArg))
                    a.arg = ScriptAction::Arg::Int;
                else if (splitMember(w_[4], a.refComponent, a.refField))
                    a.arg = ScriptAction::Arg::Ref;
                else
                    fail("bad argument " + quoted(w_[4]) + " (an integer or Component.field)");
            }
        } else if (action == "dump") {
            a.type = ScriptAction::Type::Dump;
            expectArgs(action, 1, 1, "a file name");
            // Words are split at spaces, so a dump file name cannot contain one.
            a.file = w_[3];
        } else {
            fail("unknown action " + quoted(action) + " (tap, down, drag, up, key, keydown, keyup, call, dump, frame)");
        }
        return a;
    }

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(file_, line_, message); }

private:
    // Callers must have made sure of at least three words; with fewer the unsigned subtraction
    // would wrap.
    void expectArgs(std::string_view action, std::size_t min, std::size_t max, const char* usage) const {
        std::size_t n = w_.size() - 3;
        if (n < min || n > max) fail(std::string(action) + " takes " + usage + ", found " + std::to_string(n) +
                                     (n == 1 ? " word" : " words"));
    }

    float coordinate(const char* axis, std::string_view word, float limit) const {
        double v = 0;
        if (!parseNumber(word, v)) fail(std::string("bad ") + axis + " " + quoted(word) + " (window pixels)");
        // Both ends are inclusive. With a limit of 100 a handwritten line accepts 0 to 100, a
        // recorded one -100 to 200: one full canvas size beyond each edge.
        const float low = recorded_ ? -limit : 0, high = recorded_ ? 2 * limit : limit;
        if (v < low || v > high) {
            std::ostringstream s;
            s << axis << " " << word << " is outside the " << kCanvasWidth << "x" << kCanvasHeight
              << " window";
            fail(s.str());
        }
        return static_cast<float>(v);
    }

    const std::string& file_;
    int line_;
    std::vector<std::string_view> w_;
    bool recorded_;
};

}  // namespace

// The base class is initialized first, so located still sees the file name before it is moved into
// file_.
ScriptError::ScriptError(std::string file, int line, const std::string& message)
    : std::runtime_error(located(file, line, message)),
      file_(std::move(file)), line_(line), message_(message) {}

namespace {

/// "seed N": only once, before the first action.
std::uint64_t parseSeedLine(const std::vector<std::string_view>& w, const Script& script, const std::string& file,
                            int lineNo) {
    if (script.seed) throw ScriptError(file, lineNo, "a second seed line");
    // Frame lines go to script.frames and not to actions, so both must be empty to prove that no
    // "at" line came earlier. This also settles, before the first LineParser is made, whether the
    // script counts as recorded.
    if (!script.actions.empty() || !script.frames.empty()) throw ScriptError(file, lineNo, "the seed line comes before every 'at' line");
    std::uint64_t n = 0;
    // With a wrong word count end is null, but the size test below short-circuits before w[1] is
    // read.
    const char* end = w.size() == 2 ? w[1].data() + w[1].size() : nullptr;
    if (w.size() != 2 || std::from_chars(w[1].data(), end, n).ptr != end || w[1].empty() || w[1][0] == '-')
        throw ScriptError(file, lineNo, "seed takes one whole number, 0 or more");
    return n;
}

/// "with KEY VALUE": before the first action, each key once.
void parseSettingLine(const std::vector<std::string_view>& w, Script& script, const std::string& file, int lineNo) {
    if (!script.actions.empty() || !script.frames.empty()) throw ScriptError(file, lineNo, "a 'with' line comes before every 'at' line");
    if (w.size() != 3) throw ScriptError(file, lineNo, "with takes a key and a value, one word each");
    for (const auto& [key, value] : script.settings)
        if (key == w[1]) throw ScriptError(file, lineNo, "a second 'with " + key + "' line");
    // Copied into strings, since the words point into text that loadScript frees when it returns.
    script.settings.emplace_back(std::string(w[1]), std::string(w[2]));
}

}  // namespace

Script parseScript(std::string_view text, const std::string& file) {
    Script script;
    script.file = file;
    // Editors on some systems open a UTF-8 file with a byte order mark; it is not part of line 1.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    double previous = 0;
    int previousLine = 0;
    double frameTime = 0;
    // The lineNo test lets empty text through once; it has no words, so the result is an empty
    // Script. A final newline adds no extra line.
    while (!text.empty() || lineNo == 0) {
        ++lineNo;
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Checked on the raw line, so a NUL inside a comment is refused too.
        if (line.find('\0') != std::string_view::npos) throw ScriptError(file, lineNo, "the line holds a NUL byte");

        auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "seed") {
            script.seed = parseSeedLine(w, script, file, lineNo);
            continue;
        }
        if (w[0] == "with") {
            parseSettingLine(w, script, file, lineNo);
            continue;
        }
        // w is moved away here and must not be used afterwards. A seed line is what marks a script
        // as recorded and widens the coordinate range.
        LineParser parser(file, lineNo, std::move(w), script.seed.has_value());
        ScriptAction action = parser.parse();
        // Equal times pass, so several actions can share a moment. Frame lines take part as well,
        // which keeps them in order with the input around them.
        if (previousLine > 0 && action.time < previous) {
            std::ostringstream s;
            s << "time " << action.time << " is before " << previous << " on line " << previousLine
              << " (lines must be in time order)";
            parser.fail(s.str());
        }
        previous = action.time;
        previousLine = lineNo;
        if (action.type == ScriptAction::Type::Frame) {
            // Summed as the World sums them, so a replay's clock is the recording's.
            frameTime += action.frameLength;
            // The sum starts at 0, so the first frame's time must equal its length. Two frames of
            // 0.016667 reach 0.033334; a second line written at 0.0333 is off by 0.000034 and
            // fails.
            if (std::abs(frameTime - action.time) > kFrameSlack) {
                std::ostringstream s;
                s << "frame at " << action.time << " does not follow the frames before it (they reach "
                  << frameTime << ")";
                parser.fail(s.str());
            }
            script.frames.push_back(action.frameLength);
            continue;
        }
        script.actions.push_back(std::move(action));
    }
    return script;
}

Script loadScript(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined falls through to
    // the checks below.
    if (std::filesystem::is_directory(path, ec)) throw ScriptError(path, 0, "is a folder, not a script");
    if (!Files::exists(path)) throw ScriptError(path, 0, "cannot open the script");
    std::string why;
    auto text = Files::readText(path, kMaxScriptBytes, &why);
    if (!text) throw ScriptError(path, 0, "cannot read the script: " + why);
    // text stays alive for the whole call, as the views inside parseScript need.
    return parseScript(*text, path);
}

}  // namespace engine
