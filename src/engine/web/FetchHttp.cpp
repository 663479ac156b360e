#include "engine/web/FetchHttp.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

namespace engine::web {

/// Outlives its FetchHttp when the browser answers after it is gone. A fetch is closed only once
/// the browser is done with it: emscripten 3.1.6 does not abort the request on an early close,
/// and its late answer would land in freed memory.
struct FetchHttp::InFlight {
    FetchHttp* owner;
    std::uint64_t id;

    static void finished(emscripten_fetch_t* fetch) {
        auto* self = static_cast<InFlight*>(fetch->userData);
        fetch->userData = nullptr;
        if (!self) return;   // the close below reports once more
        if (self->owner) {
            net::HttpResponse r;
            r.status = fetch->status;
            if (fetch->numBytes > net::HttpTransport::kMaxAnswerBytes) {
                // The browser holds it already; the game never reads or keeps it.
                r.status = 0;
                r.error = "an answer larger than 1 MB, refused";
            } else if (fetch->data && fetch->numBytes > 0) {
                r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            }
            if (r.status == 0 && r.error.empty()) r.error = fetch->statusText[0] ? fetch->statusText : "no answer from the server";
            self->owner->inFlight_.erase(self);
            self->owner->answered(self->id, std::move(r));
        }
        delete self;
        emscripten_fetch_close(fetch);
    }
};

FetchHttp::FetchHttp(std::string baseUrl, double timeoutSeconds)
    : baseUrl_(std::move(baseUrl)), waiting_(timeoutSeconds) {}

FetchHttp::~FetchHttp() {
    for (InFlight* f : inFlight_) f->owner = nullptr;
}

void FetchHttp::send(net::HttpRequest request, net::OnHttpAnswer onAnswer) {
    const net::PendingAnswers::Ticket ticket = waiting_.add(std::move(onAnswer));
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;   // never the fetch cache
    // The browser's own limit is well past ours: a late answer is dropped, a hung one still ends.
    attr.timeoutMSecs = static_cast<unsigned>(waiting_.timeout().count() * 10);
    std::vector<const char*> headers;
    if (request.method == "POST") headers.insert(headers.end(), {"Content-Type", "application/json"});
    for (const auto& [name, value] : request.headers) headers.insert(headers.end(), {name.c_str(), value.c_str()});
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    attr.requestData = request.body.data();   // copied by the call
    attr.requestDataSize = request.body.size();
    attr.onsuccess = InFlight::finished;
    attr.onerror = InFlight::finished;
    auto* flight = new InFlight{this, ticket.id};
    attr.userData = flight;
    inFlight_.insert(flight);
    if (!emscripten_fetch(&attr, (baseUrl_ + request.path).c_str())) {
        inFlight_.erase(flight);
        delete flight;
        answered(ticket.id, net::HttpResponse{0, {}, "the browser refused the request"});
    }
}

void FetchHttp::deliver() {
    net::PendingAnswers::Answers done;
    done.swap(done_);
    waiting_.deliver(std::move(done));
}

}  // namespace engine::web
