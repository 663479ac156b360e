#pragma once
// Whole files as text, written so that a crash never leaves half a file behind.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

bool exists(const std::string& path);                                  // a regular file is there
/// The whole content, or none: a missing or unreadable file, a read that stopped early, or a file
/// over `maxBytes` (never a part of it). `why`, when given, gets the reason in a few words.
std::optional<std::string> readText(const std::string& path,
                                    std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                                    std::string* why = nullptr);
/// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so readers
/// see the old content or the new one, never a truncated mix. False (and `path` untouched) on failure.
bool writeAtomic(const std::string& path, std::string_view text);
/// Renames `path` to `path` + `suffix` (beside it); returns the new path, or none on failure.
std::optional<std::string> moveAside(const std::string& path, std::string_view suffix);
bool makeDirectories(const std::string& path);                        // like mkdir -p; true if it exists after
std::string timestamp();                                               // local time "20261222-231504", for file names

}  // namespace engine::Files
