#pragma once
// HTTP requests to one server, answered between frames: what the game's online client sends
// through. Desktop: HttpService (a worker thread); browser page: engine/web/FetchHttp (the page's
// own requests, same origin). Answers come only from deliver(), never inside send(), in any order;
// a request without an answer `timeoutSeconds` after send() is answered with an error at once, and
// a late reply is dropped. An answer over kMaxAnswerBytes is an error. A callback may send further
// requests.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
    std::string method = "GET";                                  // GET or POST
    std::string path;                                            // with its query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                                            // POST: JSON
};

struct HttpResponse {
    int status = 0;        // 0: no answer (see error)
    std::string body;
    std::string error;     // why there was no answer: refused, timed out, ...
};

using OnHttpAnswer = std::function<void(const HttpResponse&)>;

class HttpTransport {
public:
    static constexpr double defaultTimeoutSeconds = 3.0;
    static constexpr std::size_t kMaxAnswerBytes = 1u << 20;   // larger answers are refused: the back end's are a few KB

    virtual ~HttpTransport() = default;   // abandons what is still pending; their callbacks never run
    virtual void send(HttpRequest request, OnHttpAnswer onAnswer) = 0;
    virtual void deliver() = 0;                        // runs the callbacks of the answers that are in, and of timeouts
    virtual std::size_t pending() const = 0;           // sent, callback not yet run
};

}  // namespace engine::net
