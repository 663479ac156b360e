// The table reader: every authored table of the game database, one replaced per input.
#include "FuzzFiles.h"
#include "data/DB.h"
#include "engine/core/World.h"

namespace {
const std::vector<std::string> kFiles = {
    "heroDatas.json",       "monsterDatas.json",     "itemDatas.json",       "uniqueSkillDatas.json",
    "upgradeSkillDatas.json", "autoSkillDatas.json", "autoAniSkillDatas.json", "upgradeAniSkillDatas.json",
    "monsterAniDatas.json", "itemAniDatas.json",     "heroAniDatas.json",    "statDatas.json",
    "fonts.json",           "upgradeDatas.json",     "masteryDatas.json",    "evolutionDatas.json",
    "bossDatas.json"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ContentCopy copy;
    static std::vector<std::string> files, originals;
    static engine::World world;
    static DB& db = world.createObject("DB", nullptr, false).addComponent<DB>();   // never created: no save
    if (files.empty())
        for (const std::string& f : kFiles) {
            files.push_back("tables/" + f);
            // The fonts stay out of the other tables' inputs: opening them is the font target's job.
            originals.push_back(f == "fonts.json" ? "[]" : copy.read(files.back()));
        }
    copy.apply(files, originals, data, size);
    try {
        Content::load(db, copy.dir());
    } catch (const ContentError&) {
    }
    return 0;
}
