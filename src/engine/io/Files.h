#pragma once
// Whole files as text, written so that a crash never leaves half a file behind.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

bool exists(const std::string& path);                                  // a regular file is there
/// Something that is not a regular file is there, links followed (a folder, a device, a FIFO).
bool isOtherThanFile(const std::string& path);
/// The path a write of `path` lands on: symbolic links followed, to a target that may not exist yet.
std::string resolved(const std::string& path);
/// The whole content, or none: a missing or unreadable file, a read that stopped early, or a file
/// over `maxBytes` (never a part of it). `why`, when given, gets the reason in a few words.
std::optional<std::string> readText(const std::string& path,
                                    std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                                    std::string* why = nullptr);
/// Writes a temporary file beside `path` ("<path>.tmp-XXXXXX"), flushes it to disk, renames it over
/// `path` and syncs the folder, so readers see the old content or the new one, never a truncated
/// mix. A symbolic link is followed: its target is replaced and the link stays. The file keeps the
/// mode of the one it replaces, narrowed to `mode` (0600: the user's only); a new one gets `mode`
/// less the umask. What is there and not a regular file (a device, a FIFO, a folder, directly or
/// through a link) is refused and left as it is. False (and `path` untouched, unless only the
/// folder's sync failed) on failure, with the reason in `why` when given.
bool writeAtomic(const std::string& path, std::string_view text, std::string* why = nullptr, unsigned mode = 0666);
/// Removes the temporaries an interrupted writeAtomic(path) left (beside the file a link leads to,
/// where they were made); returns how many. Only while no one else may be writing `path`.
int removeStaleTemporaries(const std::string& path);
constexpr std::string_view kTemporaryInfix = ".tmp-";
/// Renames `path` to `path` + `suffix` (beside it); returns the new path, or none on failure.
std::optional<std::string> moveAside(const std::string& path, std::string_view suffix);
/// Renames a file that is not what it should be to "<path>.corrupt-<time>" (with "-2", "-3", ...
/// when one of that second is already there), kept for inspection; the new path, or none.
std::optional<std::string> keepCorrupt(const std::string& path);
bool makeDirectories(const std::string& path);                        // like mkdir -p; true if it exists after
std::string timestamp();                                               // local time "20261222-231504", for file names

}  // namespace engine::Files
