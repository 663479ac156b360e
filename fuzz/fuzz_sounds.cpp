// The sound reader: effect and tune descriptions, synthesized into clips.
#include "FuzzFiles.h"
#include "scene/Sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ContentCopy copy;
    copy.write(Sounds::kFile, std::string(reinterpret_cast<const char*>(data), size));
    Sounds sounds;
    try {
        sounds.load(copy.dir());
    } catch (const ContentError&) {
    }
    return 0;
}
