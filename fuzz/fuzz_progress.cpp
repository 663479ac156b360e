// The upgrades file's reader: whatever it reads is written again and must read back to the
// same text, levels and the note of an interrupted purchase alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Progress.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto p = Progress::fromJson(text);
    if (!p) return 0;
    const std::string written = p->toJson();
    auto back = Progress::fromJson(written);
    if (!back || back->toJson() != written) __builtin_trap();
    return 0;
}
