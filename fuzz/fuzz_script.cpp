// The input script parser: any text is a script or one ScriptError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/automation/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)engine::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const engine::ScriptError&) {
    }
    return 0;
}
