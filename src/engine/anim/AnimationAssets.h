#pragma once
// Content files of animation controllers and particle effects: one JSON object of named
// descriptions each, in the formats of AnimatorController.h and ParticleSystem.h.
//
//   animations.json  {"hero_warrior": {"states": [...], "transitions": [...]}, ...}
//   particles.json   {"hit": {"capacity": 16, "bursts": [{"time": 0, "count": 8}], ...}, ...}
//
/// Animators and particle systems point into what these return: keep the results in place for
/// as long as the scene lives. Errors throw std::runtime_error with one line naming the file.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"

namespace engine {

std::vector<AnimatorController> loadAnimatorControllers(const std::filesystem::path& file, const SpriteLookup& sprites);
std::vector<std::pair<std::string, ParticleSettings>> loadParticleSettings(const std::filesystem::path& file,
                                                                           const SpriteLookup& sprites);
const AnimatorController* findController(const std::vector<AnimatorController>& list, std::string_view name);

}  // namespace engine
