#pragma once
// HTTP requests from the browser page (emscripten's fetch, the page's own XMLHttpRequest): sent at
// once, answered by the browser between frames, handed to the caller in deliver(). An empty base
// address means the page's own origin, for a server that serves the page and the API alike.
#include <cstdint>
#include <set>
#include <string>

#include "engine/net/HttpTransport.h"
#include "engine/net/PendingAnswers.h"

namespace engine::web {

class FetchHttp : public net::HttpTransport {
public:
    explicit FetchHttp(std::string baseUrl = {}, double timeoutSeconds = defaultTimeoutSeconds);
    ~FetchHttp() override;   // requests still out finish in the browser; their callbacks never run
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    void send(net::HttpRequest request, net::OnHttpAnswer onAnswer) override;
    void deliver() override;
    std::size_t pending() const override { return waiting_.size(); }

    struct InFlight;   // one request the browser still holds

private:
    friend struct InFlight;
    void answered(std::uint64_t id, net::HttpResponse response) { done_.emplace_back(id, std::move(response)); }

    std::string baseUrl_;
    net::PendingAnswers waiting_;
    net::PendingAnswers::Answers done_;   // answered by the browser, not yet delivered
    std::set<InFlight*> inFlight_;
};

}  // namespace engine::web
