/*
 * Works out where the application keeps its data, creates that folder and can lock it for the
 * process. The name and the override live in one shared settings object, which path() reads afresh
 * on each call. The lock stays on the folder that path() gave when hold() first succeeded, so both
 * settings belong before that call.
 */
#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// Stops at one character, so "/" stays "/".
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

bool hold(std::string& error) {
    static int held = -1;   // kept open for the life of the process: the lock goes with it
    const std::string folder = path();
    // A second flock through a new descriptor would clash with the first, even within one process.
    if (held >= 0) return true;
    // O_CLOEXEC keeps the descriptor out of programs started by exec, which would otherwise
    // prolong the lock.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may change errno, so the reason is saved first.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "another copy of the game is using the data folder " + folder
                                   : "cannot lock the data folder " + folder + ": " + std::strerror(why);
        return false;
    }
    held = fd;
    return true;
}

}  // namespace engine::DataFolder
