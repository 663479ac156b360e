// The automatic skills' parts on roots of the field: each registered kind with `parts` makes them once,
// and the run manager finds them, and the sound each plays, by the skill's number; the pickups'
// sounds the same way, by their type's number.
#include "data/EnumNames.h"
#include "engine/core/World.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"
#include "scene/Content.h"
#include "scene/run/RunArt.h"
#include "scene/Sounds.h"
#include "scene/run/RunBuild.h"

namespace RunScene::build_ {

void skills(Roots& roots, const RunArt& art, const Sounds& bank, GameObject& hero, InGameManager& ig) {
    const SkillStage stage{roots.w, hero, [&art](std::string_view name) { return art.sprite(name); },
                           [&roots](const std::string& name) -> GameObject& { return roots.add(name); }};
    const auto count = static_cast<std::size_t>(enumCount<AutoSkillData::Name>());
    ig.skillRoots.assign(count, nullptr);
    ig.skillClips.assign(count, nullptr);
    for (const auto& [key, kind] : AutoSkills::instance().entries()) {
        const auto i = static_cast<std::size_t>(static_cast<int>(key));
        if (i >= count) continue;
        if (kind.parts) ig.skillRoots[i] = kind.parts(stage);
        if (!kind.sound) continue;
        ig.skillClips[i] = bank.clip(kind.sound);
        if (!ig.skillClips[i])
            throw ContentError(Sounds::kFile, kind.sound,
                               "the skill " + std::string(enumName(key)) + " plays this effect, which is missing");
    }
}

void pickupSounds(const Sounds& bank, InGameManager& ig) {
    const auto count = static_cast<std::size_t>(enumCount<ItemData::Type>());
    ig.pickupClips.assign(count, nullptr);
    for (const auto& [key, kind] : PickupKinds::instance().entries()) {
        const auto i = static_cast<std::size_t>(static_cast<int>(key));
        if (i >= count || !kind.sound) continue;
        ig.pickupClips[i] = bank.clip(kind.sound);
        if (!ig.pickupClips[i])
            throw ContentError(Sounds::kFile, kind.sound,
                               "the pickup " + std::string(enumName(key)) + " plays this effect, which is missing");
    }
}

}  // namespace RunScene::build_
