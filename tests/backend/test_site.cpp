// hordeline-backend with --site: the web site's files beside the API on one port, the compressed
// copies by Accept-Encoding, and no way out of the site's folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BackendFixture.h"
#include "service/SiteFiles.h"

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, because opening a stream does not. The stream is a
// temporary, so the file is flushed and closed by the end of the statement, before the server can
// read it.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

/// A site folder with compressed copies, a secret beside it and a link that points out of it.
class Site : public ::testing::Test {
protected:
    // Lays out the files before the server starts, as the site folder must exist by then. The .gz
    // and .br files hold plain marker texts, not compressed data, so a body tells at once which
    // copy was sent. The page has only a .gz copy, the wasm file has both and the data file has
    // none.
    void SetUp() override {
        // The process id keeps test programs running at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        base_ = fs::temp_directory_path() / ("hordeline-site-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        const fs::path site = base_ / "site";
        write(site / "index.html", "<p>page</p>");
        write(site / "index.html.gz", "GZ-page");
        write(site / "hordeline.wasm", "WASM");
        write(site / "hordeline.wasm.br", "BR-wasm");
        write(site / "hordeline.wasm.gz", "GZ-wasm");
        write(site / "hordeline.data", "DATA");
        write(site / "fonts" / "HordelineGothic-LICENSE.txt", "licence");
        write(site / ".hidden", "hidden");
        write(base_ / "secret.txt", "SECRET");
        write(base_ / "site-other" / "x.txt", "SECRET-TWIN");   // shares the site folder's name as a prefix
        // Two links with opposite outcomes: link.txt leads out of the site folder and must be
        // refused, while alias.data stays inside and must be served.
        fs::create_symlink(base_ / "secret.txt", site / "link.txt");
        fs::create_symlink(site / "hordeline.data", site / "alias.data");

        store_ = std::make_unique<backendtest::TestStore>(backendtest::StoreKind::Sqlite);
        backend::ServerConfig config = store_->config;
        config.threads = 2;
        config.siteFolder = site.string();
        config.logErrors = false;
        config.service.hashCost = backend::Crypto::HashCost::Minimal;
        server_ = std::make_unique<backend::Server>(config);
        server_->start();
        http_ = std::make_unique<httplib::Client>(server_->url());
        http_->set_url_encode(false);   // paths go out exactly as written
        http_->set_decompress(false);   // the bodies as sent, to see which copy came
    }
    // Takes things down in the reverse order of their building: the client before its server, the
    // server before the store whose configuration it runs on, and the folder last.
    void TearDown() override {
        http_.reset();
        server_.reset();
        store_.reset();
        fs::remove_all(base_);
    }
    // An empty acceptEncoding adds no such header to the call. The result can be empty when the
    // connection fails, so callers check it before reading a status.
    httplib::Result get(const std::string& path, const std::string& acceptEncoding = {}) {
        httplib::Headers h;
        if (!acceptEncoding.empty()) h.emplace("Accept-Encoding", acceptEncoding);
        return http_->Get(path.c_str(), h);
    }

    fs::path base_;
    std::unique_ptr<backendtest::TestStore> store_;
    std::unique_ptr<backend::Server> server_;
    std::unique_ptr<httplib::Client> http_;
};

// Checks which copy is chosen. With both copies on offer br wins over gzip, even for "*"; q=0
// rules a coding out, and a file without a matching copy goes out plain. The type is that of the
// original file, not of the .gz or .br copy.
TEST_F(Site, SendsEachFileWithItsTypeAndTheCopyTheBrowserTakes) {
    struct Case {
        const char* path;
        const char* accept;
        const char* body;
        // Empty means that the header must be absent, since the client returns an empty string for
        // a missing header.
        const char* encoding;
        const char* type;
    } cases[] = {
        {"/", "", "<p>page</p>", "", "text/html; charset=utf-8"},
        {"/index.html", "gzip", "GZ-page", "gzip", "text/html; charset=utf-8"},
        {"/", "br", "<p>page</p>", "", "text/html; charset=utf-8"},   // no .br copy of the page
        {"/hordeline.wasm", "gzip, deflate, br", "BR-wasm", "br", "application/wasm"},
        {"/hordeline.wasm", "gzip", "GZ-wasm", "gzip", "application/wasm"},
        {"/hordeline.wasm", "br;q=0, gzip", "GZ-wasm", "gzip", "application/wasm"},
        {"/hordeline.wasm", "identity", "WASM", "", "application/wasm"},
        {"/hordeline.wasm", "*", "BR-wasm", "br", "application/wasm"},
        {"/hordeline.data", "br", "DATA", "", "application/octet-stream"},
        {"/alias.data", "", "DATA", "", "application/octet-stream"},    // a link that stays inside
        {"/fonts/HordelineGothic-LICENSE.txt", "", "licence", "", "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        auto r = get(c.path, c.accept);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path << " " << c.accept;
        EXPECT_EQ(r->body, c.body) << c.path << " " << c.accept;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), c.encoding) << c.path << " " << c.accept;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
    }
    // Vary is expected only where the answer depends on Accept-Encoding: the wasm file has copies,
    // the data file has none.
    auto wasm = get("/hordeline.wasm", "br");
    EXPECT_EQ(wasm->get_header_value("Vary"), "Accept-Encoding");
    EXPECT_EQ(get("/hordeline.data")->get_header_value("Vary"), "");
}

// Tries to climb out with plain, percent-encoded and backslash forms, through a sibling folder
// whose name starts like the site's, and through a link. A dot file, a folder, a missing file and
// an encoded zero byte must be refused as well.
TEST_F(Site, NoPathLeavesTheFolder) {
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/fonts/../../secret.txt", "/..%2fsecret.txt",
                             "/fonts/%2e%2e/%2e%2e/secret.txt", "/..\\secret.txt", "/../site-other/x.txt",
                             "/link.txt", "/.hidden", "/fonts", "/nothing.js", "/index.html%00.txt"}) {
        auto r = get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_TRUE(r->status == 404 || r->status == 400) << path << ": " << r->status;
        // SECRET is part of both outside texts, so one search covers secret.txt and the sibling
        // folder's x.txt.
        EXPECT_EQ(r->body.find("SECRET"), std::string::npos) << path;
        EXPECT_EQ(r->body.find("hidden"), std::string::npos) << path;
    }
}

// Paths under /v1 must be answered by the API even when a site is served. The 401 for an account
// that does not exist already shows that the login operation ran.
TEST_F(Site, TheApiAnswersBesideIt) {
    auto login = http_->Post("/v1/login", R"({"email":"a@b.test","password":"long-enough"})", "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 401);
    auto unknown = get("/v1/nothing");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // The message tells the API's 404 from one for a missing file. value() gives an empty string
    // if the field is absent, so the check fails instead of throwing.
    EXPECT_EQ(nlohmann::json::parse(unknown->body).value("error", ""), "no such operation");
    auto board = get("/v1/leaderboard?statistic=score&start=0&max=16");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 401);   // the API's own answer, not a file
}

// Takes the tag of the br copy and sends it back twice: asking for br again gives 304 without a
// body, while asking for gzip gives 200, because the tag belongs to one copy and not to the path.
TEST_F(Site, AnUnchangedFileIsNotSentAgainAndHeadSendsNoBody) {
    auto first = get("/hordeline.wasm", "br");
    const std::string etag = first->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    httplib::Headers h{{"Accept-Encoding", "br"}, {"If-None-Match", etag}};
    auto again = http_->Get("/hordeline.wasm", h);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    httplib::Headers gz{{"Accept-Encoding", "gzip"}, {"If-None-Match", etag}};
    EXPECT_EQ(http_->Get("/hordeline.wasm", gz)->status, 200) << "another copy has another tag";
    // HEAD must carry the same status and type as GET would, with the body left out.
    auto head = http_->Head("/hordeline.wasm");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Type"), "application/wasm");
}

// Covers the parsing alone, without a server. Names match in any case and with spaces around them,
// an entry for a coding beats "*" wherever it stands, and an unreadable q value counts as a
// refusal. So "br;q=0.0, *" takes gzip but not br.
TEST(SiteFiles, ReadsAcceptEncodingAsBrowsersWriteIt) {
    struct Case {
        const char* header;
        bool br, gzip;
    } cases[] = {
        {"gzip, deflate, br", true, true}, {"gzip", false, true},        {"BR", true, false},
        {"br;q=0", false, false},          {"br;q=0.0, *", false, true}, {"*;q=0, gzip;q=0.5", false, true},
        {"", false, false},                {"br;q=bad", false, false},   {" br ; q=0.8 ", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backend::SiteFiles::accepts(c.header, "br"), c.br) << c.header;
        EXPECT_EQ(backend::SiteFiles::accepts(c.header, "gzip"), c.gzip) << c.header;
    }
}

// The check happens in the constructor, so a wrong folder is reported at start and not at the
// first request.
TEST(SiteFiles, AMissingFolderIsRefusedAtStart) {
    EXPECT_THROW(backend::SiteFiles("/nonexistent/hordeline-site"), std::runtime_error);
}

}  // namespace
