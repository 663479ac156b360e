#include "engine/io/DataFolder.h"

#include <cstdlib>

#include "engine/io/Files.h"

namespace engine::DataFolder {
namespace {
struct Settings {
    std::string application = "Application";
    std::string override;
};
Settings& settings() {
    static Settings s;
    return s;
}

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string home;
    if (xdg && *xdg == '/') {   // relative values are invalid by the XDG rules and are ignored
        home = xdg;
    } else {
        const char* h = std::getenv("HOME");
        home = std::string(h && *h ? h : ".") + "/.local/share";
    }
    return withoutTrailingSlash(home) + "/" + settings().application;
}
}  // namespace

void setApplication(std::string name) { settings().application = std::move(name); }
const std::string& application() { return settings().application; }
void setOverride(std::string p) { settings().override = std::move(p); }

std::string path() {
    std::string p = settings().override.empty() ? defaultPath() : withoutTrailingSlash(settings().override);
    Files::makeDirectories(p);
    return p;
}

}  // namespace engine::DataFolder
