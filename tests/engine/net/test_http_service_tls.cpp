// The network service over TLS: a server is believed only with a certificate for its host name
// from a CA the client trusts (the system's, or the extra CA file's); a refusal is an error for
// every call and one line in the log.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/net/HttpService.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// Self-signed pairs made once for the whole suite: one for 127.0.0.1, one for another name.
struct Certificates {
    std::string dir;
    Certificates() {
        // mkdtemp writes the unique suffix over the six X's in place, so it needs a writable
        // buffer; that is why the path is first copied into a string of its own.
        std::string t = (fs::temp_directory_path() / "hordeline-tls-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        make("loopback", "subjectAltName=IP:127.0.0.1");
        make("elsewhere", "subjectAltName=DNS:elsewhere.test");
    }
    ~Certificates() { fs::remove_all(dir); }
    void make(const std::string& name, const std::string& altName) const {
        // With -x509 each certificate signs itself, so the same .pem serves both as the server's
        // certificate and as the CA file that makes it trusted. -nodes leaves the key without a
        // passphrase, so the server can load it unattended.
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name + " -addext " +
                                altName + " -keyout '" + key(name) + "' -out '" + cert(name) + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
    }
    std::string cert(const std::string& name) const { return dir + "/" + name + ".pem"; }
    std::string key(const std::string& name) const { return dir + "/" + name + ".key"; }
};
// Made on the first call and shared by every test after it; the directory goes when the static is
// destroyed at program exit. If openssl fails, the constructor throws and the next call tries
// again.
const Certificates& certificates() {
    static Certificates c;
    return c;
}

// A running HTTPS server for the life of the object: the constructor returns only once the server
// is up, so a test can connect at once.
struct TlsServer {
    httplib::SSLServer https;
    int port = 0;
    std::thread thread;
    explicit TlsServer(const std::string& name)
        : https(certificates().cert(name).c_str(), certificates().key(name).c_str()) {
        https.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
        // The system picks a free port. Binding comes before the thread starts, so the port is
        // known and url() is right as soon as the constructor is done.
        port = https.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { https.listen_after_bind(); });
        while (!https.is_running()) std::this_thread::yield();
    }
    ~TlsServer() {
        // stop() makes listen_after_bind() return; without it the join would wait forever, and a
        // thread left unjoined would end the program.
        https.stop();
        thread.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port); }
};

/// The answers of `calls` GETs of /ping, in the order they came.
std::vector<engine::net::HttpResponse> ping(engine::net::HttpService& http, int calls) {
    std::vector<engine::net::HttpResponse> got;
    for (int i = 0; i < calls; ++i) http.send({"GET", "/ping", {}, ""}, [&](const auto& r) { got.push_back(r); });
    // The deadline turns a lost answer into a short vector, which the caller's size check reports,
    // instead of a hang.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (got.size() < static_cast<std::size_t>(calls) && std::chrono::steady_clock::now() < end) {
        http.deliver();
        std::this_thread::sleep_for(1ms);
    }
    return got;
}

struct TlsCase {
    const char* what;
    const char* serverCert;
    const char* extraCa;      // "" none
    const char* systemStore;  // the system's CA file (SSL_CERT_FILE); "" the machine's own
    const char* refusal;      // "" answered
};

class HttpServiceTls : public testing::TestWithParam<TlsCase> {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // The test counts log lines, so those of earlier cases must be gone.
        engine::Log::clear();
    }
    void TearDown() override {
        ::unsetenv("SSL_CERT_FILE");
        engine::Log::setEcho(true);
    }
};

TEST_P(HttpServiceTls, TrustsOnlyACertificateForItsHostFromAKnownCa) {
    const TlsCase& c = GetParam();
    const Certificates& certs = certificates();
    // Set before the server and the client are built; TearDown takes it away so that the next case
    // does not inherit it.
    if (*c.systemStore) ::setenv("SSL_CERT_FILE", certs.cert(c.systemStore).c_str(), 1);
    TlsServer server(c.serverCert);
    engine::net::HttpService http(server.url(), 3.0, *c.extraCa ? certs.cert(c.extraCa) : "");
    const std::vector<engine::net::HttpResponse> got = ping(http, 3);
    ASSERT_EQ(got.size(), 3u);
    for (const engine::net::HttpResponse& r : got) {
        if (!*c.refusal) {
            EXPECT_EQ(r.status, 200) << r.error;
            EXPECT_EQ(r.body, "pong");
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
        }
    }
    int refusalLines = 0;
    // Each comparison adds 0 or 1, so a line for every refused call would give 3 where 1 is
    // wanted.
    for (const std::string& line : engine::Log::lines()) refusalLines += line.find("not trusted") != std::string::npos;
    EXPECT_EQ(refusalLines, *c.refusal ? 1 : 0) << "three refused calls, one line";
}

// The two "Beside" cases put the wrong certificate in one source and the right one in the other,
// so neither source may replace the other. In the last case the certificate is itself the extra
// CA, which leaves the host name as the only ground for refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpServiceTls,
    testing::Values(TlsCase{"extraCa", "loopback", "loopback", "", ""},
                    TlsCase{"systemStore", "loopback", "", "loopback", ""},
                    TlsCase{"extraCaBesideTheSystemStore", "loopback", "loopback", "elsewhere", ""},
                    TlsCase{"systemStoreBesideTheExtraCa", "loopback", "elsewhere", "loopback", ""},
                    TlsCase{"unknownCa", "loopback", "", "", "not trusted (self-signed certificate)"},
                    TlsCase{"anotherCaOnly", "loopback", "elsewhere", "", "not trusted (self-signed certificate)"},
                    TlsCase{"anotherHostName", "elsewhere", "elsewhere", "", "not trusted (it is for another host name)"}),
    [](const testing::TestParamInfo<TlsCase>& i) { return std::string(i.param.what); });

TEST(HttpServiceTlsCaFile, AMissingOrEmptyCaFileIsRefusedAtTheStart) {
    const std::string dir = certificates().dir;
    engine::Files::writeAtomic(dir + "/empty.pem", "no certificate here\n");
    // No server runs here: the error has to come from the constructor, before any request. The
    // second file can be read but holds no certificate, so being present is not enough.
    EXPECT_THROW(engine::net::HttpService("https://127.0.0.1:1", 1.0, dir + "/missing.pem"), std::runtime_error);
    EXPECT_THROW(engine::net::HttpService("https://127.0.0.1:1", 1.0, dir + "/empty.pem"), std::runtime_error);
}

}  // namespace
