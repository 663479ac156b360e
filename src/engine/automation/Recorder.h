#pragma once
// Writes a played session down as a script (see Script.h) that plays it again on the same frames:
// the seed, then every frame's length and every pointer and key call Input was given, each at its
// frame's game time.
//
//   Recorder recorder(world, input, "session.txt", seed, {{"hero", "Warrior"}});   // throws std::runtime_error
//   world.addSystem(recorder);    // before the window: a frame's line comes before its events
//
/// Each frame's lines reach the file at the end of that frame, so a session that ends in a crash
/// keeps every frame but the last. A write that fails stops the recording: failed() turns true
/// and error() says why.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/automation/Script.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class Recorder : public System {
public:
    /// `settings`: what else shapes the session, written after the seed as "with KEY VALUE".
    Recorder(World& world, Input& input, std::string path, std::uint64_t seed, const SessionSettings& settings = {});
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void beginFrame() override;   // the frame's line
    void afterFrame() override;   // the frame's lines to the file

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    /// The texts a recording writes, read back by the script parser to the same values.
    static std::string timeText(double seconds);   // to 1e-7 s: "12.5", "0.0166667"
    static std::string numberText(float value);    // "300", else the float's shortest form "1.6667e-02"

private:
    void add(const InputEvent& e);
    void flush();

    World& world_;
    Input& input_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string pending_;
    std::string error_;
};

}  // namespace engine
