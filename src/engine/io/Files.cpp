#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <ctime>
#include <filesystem>
#include <random>

namespace engine::Files {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isOtherThanFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

namespace {
std::optional<std::string> failed(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}
}  // namespace

std::optional<std::string> readText(const std::string& path, std::size_t maxBytes, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(why, std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(why, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return failed(why, "is a folder");
    const auto tooLarge = [&] { return failed(why, "larger than " + std::to_string(maxBytes) + " bytes"); };
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
    std::string text;
    try {
        if (S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
        // Read to the end rather than to the size: the file may grow, and pipes have none.
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                return failed(why, std::strerror(errno));
            }
            if (n == 0) break;
            if (text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
            text.append(buf, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        return failed(why, "too large for the memory at hand");
    }
    return text;
}

namespace {
bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool fail(std::string* why, const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
}

/// Makes a rename or a new entry in `folder` durable.
bool syncFolder(const std::string& folder, std::string* why) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail(why, "cannot open " + folder);
    const bool ok = ::fsync(dir) == 0;
    const int saved = errno;
    ::close(dir);
    errno = saved;
    return ok || fail(why, "cannot sync " + folder);
}

/// A new file beside `path` that no one else has: "<path>.tmp-XXXXXX", made with `mode` less the
/// umask, as any new file (mkstemp's would always be 0600).
int createTemporary(const std::string& path, std::string& tmp, mode_t mode) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path + std::string(kTemporaryInfix);
        for (int i = 0; i < 6; ++i) tmp += kChars[rd() % (sizeof kChars - 1)];
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}
}  // namespace

std::string resolved(const std::string& requested) {
    std::string path = requested;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : parentOf(path) + "/" + target;
    }
    return path;
}

bool writeAtomic(const std::string& requested, std::string_view text, std::string* why, unsigned mode) {
    const std::string path = resolved(requested);
    // Renaming over a device or a FIFO would replace it with a file: refused, left as it is.
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (why) *why = path + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file") + ", left as it is";
        return false;
    }
    // The temporary lies in the same folder, so the rename never crosses file systems.
    std::string tmp;
    const int fd = createTemporary(path, tmp, static_cast<mode_t>(mode & 0777));
    if (fd < 0) return fail(why, "cannot create a file beside " + path);
    bool ok = writeAll(fd, text) || fail(why, "cannot write " + tmp);
    // The file it replaces keeps its mode, never widened past `mode`: a save made private stays private.
    struct stat old {};
    if (ok && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd, old.st_mode & (07000 | (mode & 0777))) == 0 || fail(why, "cannot set the mode of " + tmp);
    ok = ok && (::fsync(fd) == 0 || fail(why, "cannot sync " + tmp));
    ok = (::close(fd) == 0 || fail(why, "cannot close " + tmp)) && ok;
    ok = ok && (::rename(tmp.c_str(), path.c_str()) == 0 || fail(why, "cannot rename over " + path));
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Until the folder is synced, a crash may forget the rename.
    return syncFolder(parentOf(path), why);
}

int removeStaleTemporaries(const std::string& requested) {
    const std::string path = resolved(requested);
    const std::string folder = parentOf(path);
    const auto slash = path.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + std::string(kTemporaryInfix);
    std::error_code ec;
    int removed = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (std::filesystem::is_regular_file(e.symlink_status(ec)) && std::filesystem::remove(e.path(), ec)) ++removed;
    }
    return removed;
}

std::optional<std::string> moveAside(const std::string& path, std::string_view suffix) {
    std::string target = path + std::string(suffix);
    if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
    return target;
}

std::optional<std::string> keepCorrupt(const std::string& path) {
    // Two bad files within one second must not overwrite each other's kept copy.
    std::string suffix = ".corrupt-" + timestamp();
    for (int n = 2; exists(path + suffix); ++n) suffix = ".corrupt-" + timestamp() + "-" + std::to_string(n);
    return moveAside(path, suffix);
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    // Each new folder is an entry in its parent: synced there, or a crash may lose the folder
    // and every file written into it.
    const std::string parent = parentOf(path);
    if (parent != path && !makeDirectories(parent)) return false;
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    return std::filesystem::is_directory(path, ec) && syncFolder(parent, nullptr);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace engine::Files
