// The save reader: the file's text through Base64, UTF-8 and the JSON of the user's data.
// The first byte picks the layer the rest enters at (0: the file's text; else the JSON inside),
// so the fuzzer reaches the JSON reader without having to find valid Base64 first. Whatever it
// reads is written again and must read back to the same text, with no number JSON lacks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::Log::setEcho(false);
    engine::Log::clear();   // values out of range are logged; the sink must not grow run after run
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string json = rest;
    if (data[0] % 2 == 0) {
        auto bytes = engine::Base64::decode(rest);
        if (!bytes || !engine::Utf8::isValid(*bytes)) return 0;
        json = engine::Utf8::withoutBom(*bytes);
    }
    auto u = UserData::fromJson(json);
    if (!u) return 0;
    const std::string written = u->toJson();
    auto back = UserData::fromJson(written);
    if (!back || back->toJson() != written) __builtin_trap();
    if (written.find("NaN") != std::string::npos || written.find("Infinity") != std::string::npos) __builtin_trap();
    return 0;
}
