// The settings file's reader: any text either reads as settings or is refused, never a crash.
// What it reads is written again and must read back to the same text, with every key bound to
// one action and every value in its range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string faults;
    const auto s = Settings::fromJson(text, &faults);
    if (!s) return 0;
    for (engine::Key k : s->keys)
        if (!Settings::bindable(k) || std::count(s->keys.begin(), s->keys.end(), k) != 1) __builtin_trap();
    for (int v : {s->masterVolume, s->musicVolume, s->effectsVolume})
        if (v < 0 || v > 100) __builtin_trap();
    const std::string written = s->toJson();
    const auto back = Settings::fromJson(written);
    if (!back || back->toJson() != written) __builtin_trap();
    return 0;
}
