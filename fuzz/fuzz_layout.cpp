// The layout reader: the run's pools and spawn points, and the screen's style and elements.
#include "FuzzFiles.h"
#include "scene/run/RunScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ContentCopy copy;
    static const std::vector<std::string> files{"scene/run.json", "scene/ui.json"};
    static const std::vector<std::string> originals{copy.read(files[0]), copy.read(files[1])};
    copy.apply(files, originals, data, size);
    try {
        (void)RunScene::loadLayout(copy.dir());
    } catch (const ContentError&) {
    }
    return 0;
}
