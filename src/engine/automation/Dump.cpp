/*
 * Keeps named callbacks and runs them in the order they were added whenever the JSON dump is built
 * or written.
 */
#include "engine/automation/Dump.h"

#include <algorithm>

#include "engine/io/Files.h"

namespace engine {

void Dump::addSection(std::string name, Section build) {
    // Replacing in place keeps names unique, so in build() no section overwrites another's member.
    for (auto& [n, s] : sections_)
        if (n == name) {
            s = std::move(build);
            return;
        }
    sections_.emplace_back(std::move(name), std::move(build));
}

bool Dump::hasSection(const std::string& name) const {
    return std::any_of(sections_.begin(), sections_.end(), [&](const auto& s) { return s.first == name; });
}

nlohmann::json Dump::build() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, section] : sections_) out[name] = section();
    return out;
}

bool Dump::write(const std::string& path) const { return Files::writeAtomic(path, build().dump(2) + "\n"); }

}  // namespace engine
