#pragma once
// The state dump of a run: one JSON object whose members are sections that modules register,
// each built by a callback when the dump is taken ("time", "saveFile", "userData", "screen", ...).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace engine {

class Dump : public System {
public:
    using Section = std::function<nlohmann::json()>;

    void addSection(std::string name, Section build);   // a later section of the same name replaces it
    bool hasSection(const std::string& name) const;
    nlohmann::json build() const;                       // every section, called now
    bool write(const std::string& path) const;          // build(), written atomically; false on failure

private:
    std::vector<std::pair<std::string, Section>> sections_;
};

}  // namespace engine
