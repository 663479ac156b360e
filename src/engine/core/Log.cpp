/*
 * Collects log lines in memory and echoes them to stderr unless muted. The shared state sits in
 * function-local statics, built on first use, so logging works even during static initialisation.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine::Log {
namespace {
std::vector<std::string>& sink() {
    static std::vector<std::string> s;
    return s;
}
FaultHandler& faultHandler() {
    static FaultHandler h;
    return h;
}
bool& echo() {
    static bool e = true;
    return e;
}
}  // namespace

void info(std::string_view line) {
    sink().emplace_back(line);
    // The explicit length is needed because a string_view need not end in a null character.
    if (echo()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
void setEcho(bool toStderr) { echo() = toStderr; }
const std::vector<std::string>& lines() { return sink(); }
void clear() { sink().clear(); }
void fault(std::string_view line) {
    // Logged first, so the line is in the sink even if the handler throws.
    info(line);
    if (faultHandler()) faultHandler()(line);
}
FaultHandler setFaultHandler(FaultHandler handler) {
    std::swap(handler, faultHandler());
    return handler;
}

bool contains(std::string_view fragment) {
    for (const auto& l : sink())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine::Log
