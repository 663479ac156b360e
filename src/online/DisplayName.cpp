#include "online/DisplayName.h"

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "online/NameRules.h"

namespace online {

DisplayName::DisplayName(std::string file) : file_(std::move(file)) {
    if (file_.empty()) return;
    if (!engine::Files::exists(file_)) {
        owed_ = true;   // an account from before names were chosen shows its old name until told
        return;
    }
    const auto text = engine::Files::readText(file_, 4096);
    const nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) return;
    const std::string name = j.value("displayName", "");
    if (names::check(name) == names::Problem::None) name_ = name;   // a file edited by hand is checked too
    owed_ = j.value("owed", false);
}

bool DisplayName::choose(const std::string& name) {
    name_ = name;
    owed_ = true;
    return write();
}

void DisplayName::delivered() {
    owed_ = false;
    write();
}

bool DisplayName::write() const {
    if (file_.empty()) return true;
    const nlohmann::json j = {{"displayName", name_}, {"owed", owed_}};
    return engine::Files::writeAtomic(file_, j.dump(2) + "\n");
}

}  // namespace online
