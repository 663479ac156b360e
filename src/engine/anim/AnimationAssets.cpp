/*
 * Loads animation controllers and particle settings from JSON files. Both loaders pass a callback
 * to one shared reader, which parses the file and calls it once per entry. The first exception
 * ends the load, so a caller never gets a partial list.
 */
#include "engine/anim/AnimationAssets.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {
namespace {
/// The named entries of a JSON object file, in file order, each handed to `make`.
template <class Fn>
void eachNamedEntry(const std::filesystem::path& file, Fn&& make) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // The ordered type keeps the file's order; plain json would sort entries by key.
    nlohmann::ordered_json all;
    try {
        all = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": not valid JSON (" + e.what() + ")");
    }
    if (!all.is_object()) throw std::runtime_error(file.string() + ": expected an object of named entries");
    for (auto it = all.begin(); it != all.end(); ++it) {
        try {
            // Writing the entry out and parsing it again turns ordered json into the plain type
            // the callbacks take.
            make(it.key(), nlohmann::json::parse(it.value().dump()));
        } catch (const std::runtime_error& e) {
            // Adds the file and entry name, which the callback's own message may lack.
            throw std::runtime_error(file.string() + ": \"" + it.key() + "\": " + e.what());
        }
    }
}
}  // namespace

std::vector<AnimatorController> loadAnimatorControllers(const std::filesystem::path& file, const SpriteLookup& sprites) {
    std::vector<AnimatorController> out;
    eachNamedEntry(file, [&](const std::string& name, const nlohmann::json& j) {
        out.push_back(controllerFromJson(name, j, sprites));
    });
    return out;
}

std::vector<std::pair<std::string, ParticleSettings>> loadParticleSettings(const std::filesystem::path& file,
                                                                           const SpriteLookup& sprites) {
    std::vector<std::pair<std::string, ParticleSettings>> out;
    eachNamedEntry(file, [&](const std::string& name, const nlohmann::json& j) {
        out.emplace_back(name, particleSettingsFromJson(j, sprites));
    });
    return out;
}

// The first match wins, and null means no such name. The pointer leads into the caller's list, so
// it dangles once that vector reallocates or is destroyed.
const AnimatorController* findController(const std::vector<AnimatorController>& list, std::string_view name) {
    for (const auto& c : list)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace engine
