/*
 * Maps a request path to one regular file beneath a root folder and picks a compressed copy when
 * the client accepts it. find() first screens the text of the path, then resolves links and
 * compares the canonical result with the root, so both the name and its target are tested. The
 * content type follows the requested name, while the path and etag follow the copy that is sent.
 * The root is fixed by the constructor; each lookup reads the file system afresh and keeps
 * nothing.
 */
#include "SiteFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace backend {
namespace fs = std::filesystem;
namespace {

// For a string that is empty or all blanks both searches give npos, and substr(npos) would throw,
// so that case is answered first.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: a byte above 127 passed to tolower as a negative char
    // is undefined behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// The q-value of one Accept-Encoding item ("br;q=0.5"); 1 without one, 0 when it is unreadable.
double quality(const std::string& params) {
    // Parameters are cut at semicolons, so "x=1; Q=0.5" skips the first piece, trims and lowers
    // the second and gives 0.5.
    for (std::size_t at = 0; at < params.size();) {
        std::size_t end = params.find(';', at);
        if (end == std::string::npos) end = params.size();
        const std::string p = lower(trim(params.substr(at, end - at)));
        if (p.rfind("q=", 0) == 0) {
            const std::string v = p.substr(2);
            if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789.") != std::string::npos) return 0;
            return std::stod(v);
        }
        at = end + 1;
    }
    return 1;
}

/// Only plain names below the root: no "..", no hidden names, no NUL or backslash.
bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        path.find('\\') != std::string::npos)
        return false;
    // Empty parts pass, so "/", "/a/" and "/a//b" are accepted, while "/a/.git/x" fails at its
    // second part.
    for (std::size_t at = 1; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        if (!part.empty() && part.front() == '.') return false;   // "..", "." and hidden files
        at = end + 1;
    }
    return true;
}

/// The file's canonical path when it is a regular file inside root.
std::optional<std::string> inside(const std::string& root, const std::string& candidate) {
    std::error_code ec;
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) return std::nullopt;
    const std::string s = real.string();
    // The slash after the prefix is part of the test: with root "/srv/site", the path
    // "/srv/site2/a" shares the prefix but has '2' there and is refused.
    if (s.size() <= root.size() || s.compare(0, root.size(), root) != 0 || s[root.size()] != '/') return std::nullopt;
    if (!fs::is_regular_file(real, ec)) return std::nullopt;
    return s;
}

// Joins size, seconds and nanoseconds of the last change: 1200 bytes changed at 50 s and 7 ns give
// "1200-50-7", quotes included. Empty when stat fails, for instance if the file has just gone.
std::string etagOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    // Appended one by one: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
    std::string tag = "\"";
    tag += std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "-" + std::to_string(st.st_mtim.tv_nsec);
    return tag += "\"";
}

}  // namespace

SiteFiles::SiteFiles(const std::string& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(real, ec)) throw std::runtime_error("the site folder " + folder + " is not a folder");
    // Must be canonical, because inside() compares it as a text prefix with canonical paths; a
    // relative or linked folder would match none of them.
    root_ = real.string();
    if (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string SiteFiles::contentType(const std::string& fileName) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},          {".data", "application/octet-stream"},
        {".txt", "text/plain; charset=utf-8"},  {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},    {".png", "image/png"},
        {".svg", "image/svg+xml"},              {".ico", "image/x-icon"},
        {".ttf", "font/ttf"},                   {".webmanifest", "application/manifest+json"},
    };
    // Lowercased before the lookup, so "A.PNG" is image/png; an unknown or absent extension falls
    // through to plain bytes.
    const std::string ext = lower(fs::path(fileName).extension().string());
    for (const auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

bool SiteFiles::accepts(const std::string& acceptEncoding, const std::string& coding) {
    // -1 means not mentioned, which differs from a q-value of 0, a refusal.
    double named = -1, any = -1;
    for (std::size_t at = 0; at < acceptEncoding.size();) {
        std::size_t end = acceptEncoding.find(',', at);
        if (end == std::string::npos) end = acceptEncoding.size();
        const std::string item = acceptEncoding.substr(at, end - at);
        const std::size_t semi = item.find(';');
        const std::string token = lower(trim(item.substr(0, semi)));
        const double q = semi == std::string::npos ? 1 : quality(item.substr(semi + 1));
        if (token == coding) named = q;
        else if (token == "*") any = q;
        at = end + 1;
    }
    // An exact name beats "*" wherever it stands: "gzip;q=0, *" refuses gzip but takes br.
    return named >= 0 ? named > 0 : any > 0;
}

std::optional<SiteFile> SiteFiles::find(const std::string& requestPath, const std::string& acceptEncoding) const {
    if (!safeRelative(requestPath)) return std::nullopt;
    std::string rel = requestPath;
    // Only a trailing slash leads to the index page; "/docs" without one resolves to a directory,
    // which inside() turns down.
    if (rel.back() == '/') rel += "index.html";
    // The original must exist even when a compressed copy would be sent in its place.
    const auto original = inside(root_, root_ + rel);
    if (!original) return std::nullopt;
    SiteFile f;
    f.path = *original;
    // Taken from the requested name, since the ".br" or ".gz" ending of a copy would give the
    // fallback type.
    f.contentType = contentType(rel);
    for (const char* coding : {"br", "gzip"}) {
        const auto copy = inside(root_, root_ + rel + (std::string(coding) == "br" ? ".br" : ".gz"));
        if (!copy) continue;
        // Set before the client's preference is looked at, so it is true even when the original is
        // sent.
        f.hasCopies = true;
        // "br" is tried first and wins whenever it is accepted; the two q-values are not weighed
        // against each other.
        if (f.encoding.empty() && accepts(acceptEncoding, coding)) {
            f.path = *copy;
            f.encoding = coding;
        }
    }
    f.etag = etagOf(f.path);
    return f;
}

}  // namespace backend
