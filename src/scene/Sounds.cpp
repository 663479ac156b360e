/*
 * Reads the sound file and turns each entry into a clip, kept in bank_ for clip to find by name.
 * load checks the file before it replaces the bank, so after an error the old one is still there.
 */
#include "scene/Sounds.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/Synth.h"
#include "scene/Content.h"

void Sounds::load(const std::string& assetsDir) {
    const std::string file = assetsDir + "/" + kFile;
    // Ordered, so a bad file is reported at its first bad entry as written.
    const auto j = nlohmann::ordered_json::parse(engine::readContentFile(file), nullptr, false);
    if (j.is_discarded()) throw ContentError(file, "", "not valid JSON");
    if (!j.is_object()) throw ContentError(file, "", "expected an object of named sounds");

    std::vector<engine::AudioClip> bank;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Written out and parsed again to get from the ordered JSON type to the plain one.
        const nlohmann::json entry = nlohmann::json::parse(it.value().dump());
        // The presence of "tracks" in an object alone decides between a tune and an effect.
        const bool tune = entry.is_object() && entry.contains("tracks");
        try {
            bank.push_back(tune ? engine::synthesize(engine::tuneFromJson(entry), it.key())
                                : engine::synthesize(engine::soundFromJson(entry), it.key()));
        } catch (const std::runtime_error& e) {
            throw ContentError(file, it.key(), e.what());
        }
        if (bank.back().samples.empty()) throw ContentError(file, it.key(), "makes no sound");
    }
    auto require = [&](const char* name, bool wantTune) {
        auto it = j.find(name);
        if (it == j.end()) throw ContentError(file, name, "missing");
        const bool tune = it->is_object() && it->contains("tracks");
        if (tune != wantTune)
            throw ContentError(file, name, wantTune ? "expected a tune with tracks" : "expected an effect, not a tune");
    };
    for (const char* name : kEffects) require(name, false);
    for (const char* name : kTunes) require(name, true);
    // Frees the old clips, so pointers handed out by clip before a second load no longer hold.
    bank_ = std::move(bank);
}

const engine::AudioClip* Sounds::clip(std::string_view name) const { return engine::findClip(bank_, name); }
