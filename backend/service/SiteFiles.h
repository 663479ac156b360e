#pragma once
// The web site served beside the API: the files of one folder (the browser build's site), with
// the compressed copy beside a file (NAME.br, NAME.gz) sent when the browser accepts it. A path
// never leaves the folder: ".." and hidden names are refused, and what a name resolves to
// (symbolic links included) must still lie inside it.
//
//   SiteFiles site("build/web/site");
//   SiteFile f = site.find("/hordeline.wasm", "gzip, br");   // f.path "…/hordeline.wasm.br", f.encoding "br"
#include <cstdint>
#include <optional>
#include <string>

namespace backend {

struct SiteFile {
    std::string path;          // the file to send: the original or its compressed copy
    std::string contentType;   // of the original
    std::string encoding;      // "br", "gzip" or empty
    bool hasCopies = false;    // a compressed copy exists, so the answer varies with Accept-Encoding
    std::string etag;          // changes when the file sent changes
};

class SiteFiles {
public:
    explicit SiteFiles(const std::string& folder);   // throws std::runtime_error when it is no folder

    /// The file for a request path (already percent-decoded), or nothing: not there, or outside.
    std::optional<SiteFile> find(const std::string& requestPath, const std::string& acceptEncoding) const;
    const std::string& folder() const { return root_; }

    static std::string contentType(const std::string& fileName);
    /// Whether an Accept-Encoding header takes `coding` (its q-value above 0, or "*").
    static bool accepts(const std::string& acceptEncoding, const std::string& coding);

private:
    std::string root_;   // canonical, without a trailing slash
};

}  // namespace backend
