#pragma once
// For fuzz targets whose reader takes a folder: a private copy of the built-in content, made
// once per process, in which each input replaces one file. The first byte of an input picks the
// file (its index in the target's list, modulo the list's size); the rest is the file's content.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "scene/Content.h"

namespace fuzz {

class ContentCopy {
public:
    /// Copies `sub` of the built-in assets ("" for all of them).
    explicit ContentCopy(const std::string& sub = "") {
        // In memory where there is such a folder: inputs are written thousands of times a second.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                                    : std::filesystem::temp_directory_path();
        std::string t = (base / "hordeline-fuzz-XXXXXX").string();
        root_ = ::mkdtemp(t.data());
        std::filesystem::copy(Content::defaultAssetsDir() + (sub.empty() ? "" : "/" + sub), root_,
                              std::filesystem::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& dir() const { return root_; }
    std::string path(const std::string& file) const { return root_ + "/" + file; }
    /// Plain writes, only of what changed: a synced write per file would cost most of each run.
    void write(const std::string& file, const std::string& content) const {
        std::string& last = written_[file];
        if (last == content && !content.empty()) return;
        std::ofstream(path(file), std::ios::binary | std::ios::trunc) << content;
        last = content;
    }
    std::string read(const std::string& file) const { return engine::Files::readText(path(file)).value_or(""); }

    /// Puts the input's content into the file its first byte picks, and returns that file; the
    /// others are restored from `originals` first, so each input is judged on its own.
    const std::string& apply(const std::vector<std::string>& files, const std::vector<std::string>& originals,
                             const std::uint8_t* data, std::size_t size) const {
        const std::size_t pick = size > 0 ? data[0] % files.size() : 0;
        for (std::size_t i = 0; i < files.size(); ++i)
            write(files[i], i == pick ? std::string(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0))
                                      : originals[i]);
        return files[pick];
    }

private:
    std::string root_;
    mutable std::map<std::string, std::string> written_;
};

}  // namespace fuzz
