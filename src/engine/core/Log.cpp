/*
 * Keeps each logged line in memory, where lines() and contains() find it until clear(), and copies
 * it to an optional size-capped file and to stderr. Both info() and error() go through record();
 * all settings live in one shared state, which has no lock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine::Log {
namespace {
struct State {
    std::vector<std::string> sink;
    FaultHandler faultHandler;
    bool echo = true;
    bool verbose = false;
    std::FILE* file = nullptr;
    std::size_t fileLeft = 0;
};
State& state() {
    // Built on first use, so static initialisers elsewhere can already log.
    static State s;
    return s;
}

void toFileIfRoom(State& s, std::string_view line) {
    if (!s.file) return;
    // The extra byte is the newline: with 10 left, a 9-character line fits and leaves 0, while a
    // 10-character one closes the file for good. The closing notice isn't counted, so the file can
    // slightly exceed its cap.
    if (line.size() + 1 > s.fileLeft) {
        std::fputs("(the log is full: later lines are left out)\n", s.file);
        std::fclose(s.file);
        s.file = nullptr;
        return;
    }
    std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
    s.fileLeft -= line.size() + 1;
}

void record(std::string_view line, bool toStderr) {
    State& s = state();
    s.sink.emplace_back(line);
    toFileIfRoom(s, line);
    if (s.echo && toStderr) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
}  // namespace

void info(std::string_view line) { record(line, state().verbose); }
void error(std::string_view line) { record(line, true); }
void setVerbose(bool debugToStderr) { state().verbose = debugToStderr; }
void setEcho(bool toStderr) { state().echo = toStderr; }

bool toFile(const std::string& path, std::size_t maxBytes) {
    closeFile();
    std::rename(path.c_str(), (path + ".old").c_str());   // none the first time
    std::FILE* f = std::fopen(path.c_str(), "we");
    if (!f) return false;
    std::setvbuf(f, nullptr, _IOLBF, 0);   // a crash keeps every line written before it
    state().file = f;
    state().fileLeft = maxBytes;
    return true;
}

void closeFile() {
    State& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

const std::vector<std::string>& lines() { return state().sink; }
void clear() { state().sink.clear(); }
void fault(std::string_view line) {
    error(line);
    // Runs after the line is recorded, so a handler that throws doesn't lose it.
    if (state().faultHandler) state().faultHandler(line);
}
// Returns the previous handler, so a caller can put it back later.
FaultHandler setFaultHandler(FaultHandler handler) {
    std::swap(handler, state().faultHandler);
    return handler;
}

bool contains(std::string_view fragment) {
    for (const auto& l : state().sink)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine::Log
