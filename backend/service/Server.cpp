/*
 * Serves the JSON operations, and optionally a folder of static files, over HTTP with
 * libmicrohttpd. One event-loop thread reads requests and answers the cheap ones itself; for the
 * rest it suspends the connection and posts a job to one of two worker queues, and the job queues
 * the reply and resumes the connection. A Request carries the state from onUri() to completed(),
 * which counts, logs and deletes it. Another thread cuts connections whose headers are late. The
 * constructor opens the store and binds the port, start() or run() begins serving, and stop() ends
 * it for good.
 */
#include "Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "Metrics.h"
#include "SiteFiles.h"
#include "Validation.h"
#include "WorkQueue.h"

namespace backend {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

/// One request, from its headers to its answer.
struct Request {
    std::string rawUri;   // as sent, before the library decodes it
    // Set by the first handler call, which brings the headers only; later calls bring the body.
    bool begun_ = false;
    // The route is a metrics label, so it holds a fixed name rather than the caller's path.
    std::string method, path, address, route = "other";
    std::string body;
    bool tooLarge = false;
    // True once an answer is queued or an operation is handed to dispatch(), so that nothing is
    // started twice.
    bool submitted = false;
    Clock::time_point begun = Clock::now();
    // 0 until an answer is chosen; completed() takes 0 to mean that the request ended unanswered.
    int status = 0;
};

/// A connection's deadline for the headers of its next request.
struct Watch {
    int fd = -1;
    Clock::time_point since;
};

std::string peerAddress(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "unknown";
    // Stays "unknown" for a socket family other than the two below.
    char text[INET6_ADDRSTRLEN] = "unknown";
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET) inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6) inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text;
}

/// A caller's text as one line of the log: no control characters (a decoded %0A would start a
/// line of the caller's own), at most 200 bytes.
std::string logSafe(const std::string& s) {
    // Cut before the replacement, so a very long path costs no more than its first 200 bytes; the
    // dots show that something is missing.
    std::string out = s.size() > 200 ? s.substr(0, 200) + "..." : s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

bool loopback(const std::string& address) { return address == "127.0.0.1" || address == "::1"; }

std::string header(MHD_Connection* c, const char* name) {
    const char* v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
    // An absent header and an empty one look the same to callers.
    return v ? v : "";
}

MHD_Response* textResponse(const std::string& body, const char* type) {
    // The library has to copy the bytes: callers pass temporaries that are gone before the
    // response is sent.
    MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(r, "Content-Type", type);
    return r;
}

MHD_Response* jsonResponse(const Reply& reply) {
    MHD_Response* r = textResponse(reply.body.dump(), "application/json");
    if (reply.retryAfterSeconds > 0) MHD_add_response_header(r, "Retry-After", std::to_string(reply.retryAfterSeconds).c_str());
    return r;
}

}  // namespace

// Callbacks and worker jobs hold its address, so it sits behind a unique_ptr and must not move
// while the server lives.
struct Server::Impl {
    // Members are constructed in this order: the pool reads config, the store takes the pool and
    // the service takes the store. Moving one above what it needs would use it unconstructed.
    ServerConfig config;
    Metrics metrics;
    ConnectionPool pool;
    Store store;
    Service service;
    std::optional<SiteFiles> site;
    // Bound by the Server constructor; closed by stop() after serving, or by the destructor when
    // serving never began.
    int listenFd = -1;
    MHD_Daemon* daemon = nullptr;
    std::unique_ptr<WorkQueue> work, passwords;   // passwords: login and sign-up, whose checks are slow

    // Guards watches, which the event loop and the watcher thread both change.
    std::mutex watchMutex;
    // Holds the connections whose headers are awaited: added when a connection opens and after
    // each finished request, removed by begin().
    std::unordered_map<MHD_Connection*, Watch> watches;
    std::thread watcher;

    std::mutex stateMutex;
    std::condition_variable stopped;
    // stopping is never reset, so a stopped server cannot be started again.
    bool running = false, stopping = false;

    explicit Impl(ServerConfig c)
        : config(std::move(c)),
          pool(config.postgresUrl.empty() ? openSqlite : config.openPostgres,
               config.postgresUrl.empty() ? config.sqlitePath : config.postgresUrl, config.threads),
          store(pool),
          service(store, config.service) {
        // Set before any worker exists, as the pool requires; each ended lease then feeds the
        // store histogram.
        pool.onHeld = [this](double s) { metrics.store().observe(s); };
    }

    // The event loop's callbacks ------------------------------------------------------------

    static MHD_Result onRequest(void* self, MHD_Connection* c, const char* url, const char* method, const char*,
                                const char* upload, size_t* uploadSize, void** state) {
        return static_cast<Impl*>(self)->request(c, url, method, upload, uploadSize, state);
    }

    /// The request line is in: the request's state begins here, with the path as sent.
    static void* onUri(void*, const char* uri, MHD_Connection*) {
        // The library passes this pointer back as the request's state in every later callback;
        // completed() deletes it.
        auto* req = new Request;
        req->rawUri = uri ? uri : "";
        return req;
    }

    static void onCompleted(void* self, MHD_Connection* c, void** state, MHD_RequestTerminationCode why) {
        auto* req = static_cast<Request*>(*state);
        *state = nullptr;
        static_cast<Impl*>(self)->completed(c, req, why);
    }

    static void onConnection(void* self, MHD_Connection* c, void**, MHD_ConnectionNotificationCode code) {
        auto* m = static_cast<Impl*>(self);
        std::lock_guard lock(m->watchMutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
            // The clock starts when the connection opens, so silence before the first request line
            // counts against the header deadline too.
            m->watches[c] = Watch{info ? info->connect_fd : -1, Clock::now()};
        } else {
            m->watches.erase(c);
        }
        m->metrics.setOpenConnections(static_cast<std::int64_t>(m->watches.size()));
    }

    // Called several times per request: first with the headers alone, then once or more with
    // pieces of the body, and at last with a size of 0, which means the body is complete.
    MHD_Result request(MHD_Connection* c, const char* url, const char* method, const char* upload, size_t* uploadSize,
                       void** state) {
        auto* req = static_cast<Request*>(*state);
        if (!req->begun_) return begin(c, url, method, *req);
        if (*uploadSize != 0) {
            // Whatever the transfer coding, the decoded bytes are counted: past the limit the
            // connection is closed rather than read on.
            if (req->body.size() + *uploadSize > Validation::maxBodyBytes) {
                // MHD_NO drops the connection without an answer, so the request keeps status 0 and
                // is counted as an error, not by status.
                metrics.error("body_too_large");
                return MHD_NO;
            }
            // The size must be set to 0 afterwards: it tells the library how many bytes were left
            // unread, and it would offer those again.
            req->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (req->submitted) return MHD_YES;   // resumed: the answer is queued already
        req->submitted = true;
        return dispatch(c, *req);
    }

    /// The headers are in: the limits on them, and the answers that need no body.
    MHD_Result begin(MHD_Connection* c, const char* url, const char* method, Request& r) {
        {
            std::lock_guard lock(watchMutex);
            watches.erase(c);   // the headers came in time
        }
        Request* req = &r;
        req->begun_ = true;
        req->method = method;
        // Filled in before the checks, since completed() logs the method and path of a refused
        // request as well.
        req->path = url;
        // A NUL would end the decoded path early ("/index.html%00.txt"): refused as sent.
        if (req->rawUri.find("%00") != std::string::npos)
            return answer(c, *req, 400, Service::error(400, "bad request"));
        const std::string peer = peerAddress(c);
        // X-Real-IP counts only when the connection itself comes from the configured proxy. The
        // comparison is on text, so the option has to be written the way inet_ntop prints an
        // address, such as ::1.
        req->address = !config.trustedProxy.empty() && peer == config.trustedProxy && !header(c, "X-Real-IP").empty()
                           ? header(c, "X-Real-IP")
                           : peer;
        // The pool bounds the headers' memory; their lines and bytes have limits of their own.
        std::size_t headerBytes = req->rawUri.size();
        const int lines = MHD_get_connection_values(
            c, MHD_HEADER_KIND,
            [](void* sum, MHD_ValueKind, const char* k, const char* v) {
                *static_cast<std::size_t*>(sum) += std::strlen(k) + (v ? std::strlen(v) : 0) + 4;
                return MHD_YES;
            },
            &headerBytes);
        if (lines > config.limits.headerLines || headerBytes > config.limits.headerBytes) {
            metrics.error("too_many_headers");
            return answer(c, *req, 431, Service::error(431, "the headers are too many or too long"));
        }
        // Refuses a body by its announced size before any of it is read; a length of exactly
        // maxBodyBytes passes. A text such as "12x" or "-1" is refused as well. Without the header
        // the check passes, and request() counts the bytes as they arrive.
        const std::string length = header(c, "Content-Length");
        std::size_t declared = 0;
        const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), declared);
        if (!length.empty() && (ec != std::errc() || end != length.data() + length.size() ||
                                declared > Validation::maxBodyBytes)) {
            metrics.error("body_too_large");
            return answer(c, *req, 413, Service::error(413, "the body is too large"));
        }
        if (req->method == "GET" || req->method == "HEAD") {
            // Answered on the event loop without touching the store, so it tells only that the
            // process is serving; /readyz goes through a worker and asks the store.
            if (req->path == "/healthz") return answerText(c, *req, "healthz", 200, "ok\n");
            if (req->path == "/metrics") {
                // Tests the socket's own peer, not req->address, which may come from a header.
                // Others get the same 404 as for an unknown path.
                if (!loopback(peer)) return answer(c, *req, 404, Service::error(404, "no such operation"));
                req->route = "metrics";
                const std::string page = metrics.text();
                return answerText(c, *req, "metrics", 200, page, "text/plain; version=0.0.4");
            }
            // With a site configured, every other GET or HEAD path outside /v1/ is a file lookup,
            // so a new operation needs a /v1/ path or an exception here.
            if (site && !req->path.starts_with("/v1/") && req->path != "/readyz") return serveFile(c, *req);
        }
        // No answer is queued yet, so the library reads on and calls request() again, which leads
        // to dispatch().
        return MHD_YES;
    }

    /// The body is in: the operation runs on a worker while the connection waits, suspended.
    MHD_Result dispatch(MHD_Connection* c, Request& req) {
        std::map<std::string, std::string> query;
        MHD_get_connection_values(
            c, MHD_GET_ARGUMENT_KIND,
            [](void* q, MHD_ValueKind, const char* k, const char* v) {
                (*static_cast<std::map<std::string, std::string>*>(q))[k] = v ? v : "";
                return MHD_YES;
            },
            &query);
        const std::string auth = header(c, "Authorization");
        // Runs on the event loop and only picks the function; it also sets req.route, which the
        // choice of queue below depends on.
        std::function<Reply()> op = operation(req, auth, std::move(query));
        if (!op) return answer(c, req, 404, Service::error(404, "no such operation"));
        // Password hashing is slow by design, so login and register have workers of their own and
        // cannot hold up the other operations.
        WorkQueue& lane = req.route == "login" || req.route == "register" ? *passwords : *work;
        // Must come before post(): a quick worker could otherwise resume the connection before it
        // was suspended. The job may keep a reference to req because completed() does not run
        // while the connection is suspended.
        MHD_suspend_connection(c);
        const bool queued = lane.post([this, c, &req, op = std::move(op)] {
            const Reply reply = guarded(req, op);
            req.status = reply.status;
            MHD_Response* r = jsonResponse(reply);
            // The answer has to be queued before the resume, or the event loop would wake to a
            // request without one.
            MHD_queue_response(c, static_cast<unsigned>(reply.status), r);
            MHD_destroy_response(r);
            // The last step of the job: from here the event loop may finish the request and delete
            // req, so nothing after this line may use it.
            MHD_resume_connection(c);
        });
        // The job was not taken, so this thread answers itself. The connection is already
        // suspended and must be resumed here too, or the client would wait forever.
        if (!queued) {
            metrics.error("queue_full");
            Reply busy = Service::error(503, "the server is busy; try again in a moment");
            busy.retryAfterSeconds = 1;
            req.status = 503;
            MHD_Response* r = jsonResponse(busy);
            MHD_queue_response(c, 503, r);
            MHD_destroy_response(r);
            MHD_resume_connection(c);
        }
        return MHD_YES;
    }

    /// The operation a route names, or none for a path no route takes.
    std::function<Reply()> operation(Request& req, const std::string& auth, std::map<std::string, std::string> query) {
        // Parsing waits until the operation calls body() on the worker, inside guarded(), which
        // turns a parse error into a 400. An empty body counts as an empty object.
        auto body = [&req] { return req.body.empty() ? json::object() : json::parse(req.body); };
        Service& s = service;
        const std::string& p = req.path;
        const std::string address = req.address;
        if (req.method == "POST") {
            // "/v1/statistics/get" becomes "statistics/get". A path that matches nothing below is
            // set back to "other" before the return, so made-up paths add no metrics labels.
            req.route = p.starts_with("/v1/") ? p.substr(4) : "other";
            if (p == "/v1/login") return [&s, body, address] { return s.login(body(), address); };
            if (p == "/v1/register") return [&s, body, address] { return s.registerUser(body(), address); };
            if (p == "/v1/logout") return [&s, auth] { return s.logout(auth); };
            if (p == "/v1/profile") return [&s, body, auth] { return s.setProfile(auth, body()); };
            if (p == "/v1/statistics/get") return [&s, body, auth] { return s.getStatistics(auth, body()); };
            if (p == "/v1/statistics/update") return [&s, body, auth] { return s.updateStatistics(auth, body()); };
        } else if (req.method == "GET" || req.method == "HEAD") {
            if (p == "/v1/leaderboard") {
                req.route = "leaderboard";
                return [&s, auth, query] { return s.leaderboard(auth, query); };
            }
            if (p == "/v1/leaderboard/around") {
                req.route = "leaderboard/around";
                return [&s, auth, query] { return s.leaderboardAround(auth, query); };
            }
            if (p == "/readyz") {
                req.route = "readyz";
                return [this] {
                    store.ping();
                    return Reply{200, json{{"ready", true}}, 0};
                };
            }
        }
        req.route = "other";
        // Tells a known path with the wrong method (405) from an unknown one (404): GET /v1/login
        // gets 405, POST /v1/nothing gets 404. A new route has to be added here as well.
        const bool isRoute = p == "/v1/login" || p == "/v1/register" || p == "/v1/logout" || p == "/v1/profile" ||
                             p == "/v1/statistics/get" || p == "/v1/statistics/update" || p == "/v1/leaderboard" ||
                             p == "/v1/leaderboard/around";
        if (isRoute) return [] { return Service::error(405, "wrong method"); };
        return nullptr;
    }

    /// Runs one operation, turning a broken body or a failing store into a JSON error.
    Reply guarded(const Request& req, const std::function<Reply()>& op) {
        try {
            Reply r = op();
            // The operation's own refusals are counted by kind here; other statuses show up only
            // in the request counter.
            if (r.status == 429) metrics.error("limited");
            else if (r.status == 401) metrics.error("unauthorized");
            else if (r.status == 400) metrics.error("bad_request");
            else if (r.status == 503) metrics.error("busy");
            return r;
        } catch (const json::exception&) {
            metrics.error("bad_request");
            return Service::error(400, "the body is not valid JSON");
        } catch (const StoreError& e) {
            metrics.error("store");
            if (config.logErrors)
                std::fprintf(stderr, "hordeline-backend: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        } catch (const std::bad_alloc&) {
            metrics.error("out_of_memory");
            if (config.logErrors)
                std::fprintf(stderr, "hordeline-backend: %s %s: out of memory\n", req.method.c_str(), req.path.c_str());
        }
        // Reached only after a store failure or a lack of memory. The client gets a general
        // message, and the detail goes to the log when logErrors is on.
        Reply r = Service::error(503, "the store is not available; try again later");
        r.retryAfterSeconds = 1;
        return r;
    }

    // For refusals made on the event loop, before any body is read. The status is given apart from
    // the reply, so both have to carry the same number.
    MHD_Result answer(MHD_Connection* c, Request& req, int status, const Reply& reply) {
        req.status = status;
        req.submitted = true;
        MHD_Response* r = jsonResponse(reply);
        const MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(status), r);
        // Drops only this function's reference; the queued response keeps its own until it is
        // sent.
        MHD_destroy_response(r);
        return ok;
    }

    MHD_Result answerText(MHD_Connection* c, Request& req, const char* route, int status, const std::string& body,
                          const char* type = "text/plain; charset=utf-8") {
        req.route = route;
        req.status = status;
        req.submitted = true;
        MHD_Response* r = textResponse(body, type);
        const MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(status), r);
        MHD_destroy_response(r);
        return ok;
    }

    /// One file of the site, its compressed copy when the browser takes it; 404 when there is
    /// none. Sent whole from the file (no ranges: one request is one copy of the file at most).
    MHD_Result serveFile(MHD_Connection* c, Request& req) {
        req.route = "site";
        const auto file = site->find(req.path, header(c, "Accept-Encoding"));
        const int fd = file ? ::open(file->path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        struct stat st {};
        // Asks the open descriptor, not the path, so type and size belong to the file that will be
        // sent even if the path is replaced meanwhile. A directory is no regular file and gives
        // 404.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0) ::close(fd);
            return answerText(c, req, "site", 404, "not found\n");
        }
        // The header is compared as a whole: one that lists several tags does not match, and the
        // file is sent again.
        req.status = header(c, "If-None-Match") == file->etag ? 304 : 200;
        req.submitted = true;
        MHD_Response* r = nullptr;
        if (req.status == 304) {
            ::close(fd);
            // An empty body needs no copy, and PERSISTENT tells the library to free nothing.
            r = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        } else {
            // The response now owns fd and closes it when it is destroyed, so this function must
            // not; the 304 branch closes it by hand.
            r = MHD_create_response_from_fd(static_cast<uint64_t>(st.st_size), fd);
            MHD_add_response_header(r, "Content-Type", file->contentType.c_str());
            if (!file->encoding.empty()) MHD_add_response_header(r, "Content-Encoding", file->encoding.c_str());
        }
        // Sent with a 304 too, so a cache between keeps the plain and the compressed copy apart.
        if (file->hasCopies) MHD_add_response_header(r, "Vary", "Accept-Encoding");
        MHD_add_response_header(r, "Cache-Control", "no-cache");   // always asked again, 304 while unchanged
        MHD_add_response_header(r, "ETag", file->etag.c_str());
        MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
        const MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(req.status), r);
        MHD_destroy_response(r);
        return ok;
    }

    void completed(MHD_Connection* c, Request* req, MHD_RequestTerminationCode why) {
        // No state means that no request line arrived, so there is nothing to count or delete.
        if (!req) return;
        // Counts only requests that ended before an answer was chosen; a client that leaves during
        // the sending still counts under its status.
        if (why != MHD_REQUEST_TERMINATED_COMPLETED_OK && req->status == 0) {
            metrics.error(why == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED ? "timeout" : "closed");
        }
        // Measured from the creation of the Request in onUri(), so it includes receiving the body,
        // waiting in a queue and sending the answer.
        const double seconds = std::chrono::duration<double>(Clock::now() - req->begun).count();
        if (req->status) metrics.request(req->route, req->status, seconds);
        if (config.accessLog) {
            // Address, method, path (never the query's neighbours: no header, no body), status, time.
            const std::time_t now = std::time(nullptr);
            std::tm utc{};
            gmtime_r(&now, &utc);
            char when[32];
            std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
            std::fprintf(stderr, "%s %s %s %s %d %.1fms\n", when, logSafe(req->address).c_str(),
                         logSafe(req->method).c_str(), logSafe(req->path).c_str(), req->status, seconds * 1000);
        }
        delete req;
        // The connection's next request has its own deadline for its headers.
        std::lock_guard lock(watchMutex);
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info) watches[c] = Watch{info->connect_fd, Clock::now()};
    }

    /// Closes the connections whose headers are late: a client that trickles a line now and
    /// then never reaches the idle timeout, but reaches this.
    void watchHeaders() {
        std::unique_lock state(stateMutex);
        while (!stopping) {
            // The wait releases stateMutex, so stop() can set the flag, and its notify ends the
            // wait early. An early wake-up only brings one more pass.
            stopped.wait_for(state, std::chrono::milliseconds(500));
            // Taken while stateMutex is held, so no code may lock the two the other way round.
            std::lock_guard lock(watchMutex);
            // With 10 header seconds and a look every half second, a late connection is cut after
            // about 10 to 10.5 seconds.
            const auto late = Clock::now() - std::chrono::seconds(config.limits.headerSeconds);
            for (auto& [c, w] : watches)
                if (w.since < late && w.fd >= 0) {
                    ::shutdown(w.fd, SHUT_RDWR);
                    // The socket is shut down, not closed, because the library owns it; the event
                    // loop sees the end and cleans up. Setting -1 keeps the next pass from
                    // counting the connection again.
                    w.fd = -1;
                    metrics.error("header_timeout");
                }
        }
    }
};

Server::Server(ServerConfig config) {
    // The two empty() results are equal when both stores are set or neither is.
    if (config.sqlitePath.empty() == config.postgresUrl.empty())
        throw std::runtime_error("a store is needed: a SQLite file or a PostgreSQL URL, not both");
    if (!config.postgresUrl.empty() && !config.openPostgres) throw std::runtime_error("this program has no PostgreSQL store");
    Crypto::init();
    std::optional<SiteFiles> site;
    // Done before config is moved into the Impl below; after that move only m.config may be read.
    if (!config.siteFolder.empty()) site.emplace(config.siteFolder);
    try {
        impl_ = std::make_unique<Impl>(std::move(config));
        impl_->store.createSchema();
    } catch (const StoreError& e) {
        // Callers see a plain runtime_error whether the store or the socket failed.
        throw std::runtime_error(e.what());
    }
    Impl& m = *impl_;
    m.site = std::move(site);

    // The socket is bound here, so the port is known (and taken) before serving starts.
    sockaddr_in6 a6{};
    sockaddr_in a4{};
    // Only an IPv6 address contains a colon. Host names are not looked up: "localhost" is refused
    // as no IP address.
    const bool v6 = m.config.host.find(':') != std::string::npos;
    const bool parsed = v6 ? inet_pton(AF_INET6, m.config.host.c_str(), &a6.sin6_addr) == 1
                           : inet_pton(AF_INET, m.config.host.c_str(), &a4.sin_addr) == 1;
    if (!parsed) throw std::runtime_error("cannot listen on " + m.config.host + ": not an IP address");
    m.listenFd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(m.listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Headers and body may leave in two writes; without NODELAY the second waits for a delayed
    // ACK. Accepted sockets inherit it from the listening one.
    ::setsockopt(m.listenFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    a4.sin_family = AF_INET;
    a4.sin_port = htons(static_cast<uint16_t>(m.config.port));
    a6.sin6_family = AF_INET6;
    a6.sin6_port = a4.sin_port;
    // Both addresses were filled in above; the family chosen from the host decides which one is
    // used.
    const int bound = v6 ? ::bind(m.listenFd, reinterpret_cast<sockaddr*>(&a6), sizeof a6)
                         : ::bind(m.listenFd, reinterpret_cast<sockaddr*>(&a4), sizeof a4);
    if (bound != 0 || ::listen(m.listenFd, 512) != 0) {
        ::close(m.listenFd);
        throw std::runtime_error("cannot listen on " + m.config.host + ":" + std::to_string(m.config.port));
    }
    sockaddr_storage got{};
    socklen_t len = sizeof got;
    ::getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&got), &len);
    // Asks the socket instead of trusting the setting: with port 0 the kernel picks a free one,
    // and this is how it becomes known.
    port_ = ntohs(got.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&got)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&got)->sin_port);
}

Server::~Server() {
    stop();
    // Without a daemon stop() returns before it closes the socket, so a server that was built but
    // not started closes it here.
    if (impl_->listenFd >= 0 && !impl_->daemon) ::close(impl_->listenFd);
}

std::string Server::url() const { return "http://" + impl_->config.host + ":" + std::to_string(port_); }

void Server::start() {
    Impl& m = *impl_;
    std::lock_guard lock(m.stateMutex);
    // A second call does nothing, and neither does one after stop().
    if (m.running || m.stopping) return;
    const HttpLimits& l = m.config.limits;
    m.work = std::make_unique<WorkQueue>(m.config.threads, static_cast<std::size_t>(l.queuedJobs));
    // The number of workers is the number of password checks that can run at once, which bounds
    // the memory hashing takes: 2 checks at 19 MiB are 38 MiB. At least one worker is made even
    // for a setting of 0.
    m.passwords = std::make_unique<WorkQueue>(std::max(1, m.config.service.passwordChecks), 64);
    // Behind a proxy every connection comes from the proxy's address: the proxy holds the callers
    // to their connections (tls-proxy's limit_conn), and here only the total applies.
    const int perAddress = m.config.trustedProxy.empty() ? l.connectionsPerAddress : l.connections;
    // The header buffer is the connection's memory pool: a request line and headers past it are
    // answered 431 by the library itself; the headers' number is checked on arrival.
    m.daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC, 0, nullptr,
        nullptr, &Impl::onRequest, &m, MHD_OPTION_LISTEN_SOCKET, m.listenFd, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(l.connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(perAddress), MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(l.idleSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, l.headerBytes + 2 * Validation::maxBodyBytes,
        MHD_OPTION_CONNECTION_MEMORY_INCREMENT, std::size_t{1024}, MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, &m,
        MHD_OPTION_URI_LOG_CALLBACK, &Impl::onUri, &m,
        MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, &m, MHD_OPTION_END);
    if (!m.daemon) throw std::runtime_error("the HTTP server did not start");
    m.running = true;
    // The thread waits for stateMutex, held here, and so begins its rounds when start() returns.
    m.watcher = std::thread([&m] { m.watchHeaders(); });
}

void Server::run() {
    start();
    Impl& m = *impl_;
    std::unique_lock lock(m.stateMutex);
    // Returns as soon as stopping is set, while stop() may still be finishing requests on its own
    // thread. A caller has to join that thread before the server is destroyed; main() does so with
    // its waiter.
    m.stopped.wait(lock, [&m] { return m.stopping; });
}

void Server::stop() {
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.stateMutex);
        // Only the first caller does the work; a later one returns at once, without waiting for
        // the first to finish.
        if (m.stopping) return;
        m.stopping = true;
    }
    // Wakes both run() and the header watcher. The lock is released first, since the watcher needs
    // it to see the flag and end, and it is joined below.
    m.stopped.notify_all();
    if (!m.daemon) return;
    // No new connections; the operations under way answer (their connections are suspended
    // until they do); then every connection closes, however slow its client.
    MHD_quiesce_daemon(m.daemon);
    // Both queues finish before the daemon stops, because the library requires every suspended
    // connection to be resumed by then, and the jobs are what resumes them.
    m.passwords->finish();
    m.work->finish();
    if (m.watcher.joinable()) m.watcher.join();
    MHD_stop_daemon(m.daemon);
    ::close(m.listenFd);
    // After the quiesce the listening socket belongs to the caller again, hence the close above;
    // -1 marks it as gone.
    m.listenFd = -1;
}

}  // namespace backend
