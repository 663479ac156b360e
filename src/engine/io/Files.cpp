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

namespace engine::Files {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
}  // namespace

bool writeAtomic(const std::string& path, std::string_view text) {
    // The temporary lies in the same folder, so the rename never crosses file systems.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::chmod(tmp.c_str(), 0644) == 0;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> moveAside(const std::string& path, std::string_view suffix) {
    std::string target = path + std::string(suffix);
    if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
    return target;
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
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
