// The art reader: the palette and the drawings, packed into the atlas with their animations,
// and the effects file, whose particles name those drawings.
#include "FuzzFiles.h"
#include "data/DB.h"
#include "engine/core/World.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunBuild.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ContentCopy copy;
    static std::vector<std::string> files, originals;
    static engine::World world;
    static DB& db = [] () -> DB& {
        DB& d = world.createObject("DB", nullptr, false).addComponent<DB>();
        Content::load(d, Content::defaultAssetsDir());   // the look tables name the drawings
        return d;
    }();
    if (files.empty())
        for (const std::string& f : RunArt::files()) {
            files.push_back("art/" + f);
            originals.push_back(copy.read(files.back()));
        }
    if (files.size() == RunArt::files().size()) {
        files.push_back("scene/effects.json");
        originals.push_back(copy.read(files.back()));
    }
    copy.apply(files, originals, data, size);
    engine::World scene;   // the art is a component of the scene it is drawn in, built afresh for each input
    RunArt& art = scene.createObject("Art").addComponent<RunArt>();
    try {
        art.build(db, copy.path("art"));
        (void)RunScene::build_::loadEffects(copy.path("scene/effects.json"), art);
    } catch (const ContentError&) {
    }
    return 0;
}
