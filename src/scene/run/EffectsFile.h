#pragma once
// The particle effects of assets/scene/effects.json, read through the engine's JSON reader:
//
//   "hit": {"capacity": 6, "duration": 0.25, "looping": false, "rate": 0,
//           "bursts": [{"time": 0, "count": 6}], "lifetime": [0.15, 0.25], "speed": [1.5, 3],
//           "size": [0.15, 0.3], "sizeEnd": 0.3, "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0],
//           "gravity": [0, 0], "sprite": "field_hit", "order": 20, "stopAction": "deactivate"}
//
// Every field is optional (the engine's defaults stand); a range is one number or [min, max].
#include <functional>
#include <string_view>

#include "engine/anim/ParticleSystem.h"
#include "engine/io/JsonReader.h"

namespace RunScene::build_ {

using SpriteByName = std::function<const engine::Sprite*(std::string_view)>;

/// One effect; a sprite the art does not draw is an error at its field.
engine::ParticleSettings readParticleSettings(const engine::JsonValue& v, const SpriteByName& sprites);

}  // namespace RunScene::build_
