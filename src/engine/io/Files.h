#pragma once
// Whole files as text, written so that a crash never leaves half a file behind.
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

bool exists(const std::string& path);                                  // a regular file is there
std::optional<std::string> readText(const std::string& path);          // whole content; none if unreadable
/// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so readers
/// see the old content or the new one, never a truncated mix. False (and `path` untouched) on failure.
/// `mode` is the new file's permission bits (0600: readable by the user only).
bool writeAtomic(const std::string& path, std::string_view text, unsigned mode = 0644);
/// Renames `path` to `path` + `suffix` (beside it); returns the new path, or none on failure.
std::optional<std::string> moveAside(const std::string& path, std::string_view suffix);
bool makeDirectories(const std::string& path);                        // like mkdir -p; true if it exists after
std::string timestamp();                                               // local time "20261222-231504", for file names

}  // namespace engine::Files
