/*
 * Turns a running session into script text that parseScript reads back. The constructor writes the
 * header and hooks the Input listener; after that beginFrame and add append lines to one buffer,
 * pending_, and afterFrame has flush write it out.
 */
#include "engine/automation/Recorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/automation/Script.h"
#include "engine/compat/CharConv.h"

namespace engine {

Recorder::Recorder(World& world, Input& input, std::string path, std::uint64_t seed, const SessionSettings& settings)
    : world_(world), input_(input), path_(std::move(path)) {
    // The path argument has already been moved from, so path_ is the one to use from here on.
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) throw std::runtime_error("cannot create the recording " + path_ + ": " + std::strerror(errno));
    pending_ = "# A recorded session: play it again with --script " + path_ +
               " (and the same content, options and save).\nseed " + std::to_string(seed) + "\n";
    for (const auto& [key, value] : settings) pending_ += "with " + key + " " + value + "\n";
    // A failed write here does not throw, unlike a failed open; it shows through failed().
    flush();
    input_.setListener([this](const InputEvent& e) { add(e); });
}

Recorder::~Recorder() {
    // The listener captures this, so it must be gone before the object is.
    input_.setListener(nullptr);
    if (file_) std::fclose(file_);
}

void Recorder::beginFrame() {
    const Time& t = world_.time();
    pending_.append("at ").append(timeText(t.time)).append(" frame ").append(numberText(t.deltaTime)).append("\n");
}

void Recorder::afterFrame() { flush(); }

void Recorder::add(const InputEvent& e) {
    std::string line = "at ";
    line.append(timeText(world_.time().time)).append(" ");
    using T = InputEvent::Type;
    switch (e.type) {
    case T::Down: line += "down "; break;
    case T::Drag: line += "drag "; break;
    case T::Up: line += "up "; break;
    case T::KeyDown: line += "keydown "; break;
    case T::KeyUp: line += "keyup "; break;
    case T::Stick: line += "stick "; break;
    }
    if (e.type == T::KeyDown || e.type == T::KeyUp) {
        line += keyName(e.key);
    } else {
        // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on chained operator+ here.
        line.append(numberText(e.position.x)).append(" ").append(numberText(e.position.y));
        // Pointer 0 is the parser's default and stays unwritten; a stick line takes exactly two
        // numbers, so a third would be rejected.
        if (e.pointer != 0 && e.type != T::Stick) line.append(" ").append(std::to_string(e.pointer));
    }
    pending_.append(line).append("\n");
}

void Recorder::flush() {
    if (!file_ || pending_.empty()) return;
    const bool ok = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size() && std::fflush(file_) == 0;
    pending_.clear();
    if (ok) return;
    // The message is built before fclose, which may change errno. The null file_ then turns later
    // flushes into no-ops.
    error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
}

// Expects 0 or more. 1/60 s gives 166667 units, so whole part 0 and fraction "166667", padded to
// "0166667": "0.0166667".
std::string Recorder::timeText(double seconds) {
    // Whole units of 1e-7 s, without the locale a printf would use.
    const long long units = std::llround(seconds * 1e7);
    std::string out = std::to_string(units / 10000000);
    std::string fraction = std::to_string(units % 10000000);
    fraction.insert(0, 7 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string Recorder::numberText(float value) {
    // Whole floats below 1e7 convert exactly, so 300 becomes "300"; the rest take the shortest
    // form.
    if (value == std::floor(value) && std::abs(value) < 1e7f) return std::to_string(static_cast<long long>(value));
    char buf[charconv::kShortestMax];
    return std::string(charconv::shortestScientific(buf, value));
}

}  // namespace engine
