#include "engine/net/HttpService.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine::net {
namespace {

/// How many certificates `pem` holds; each is added to `store` when one is given.
int addCertificates(X509_STORE* store, const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    int found = 0;
    while (X509* cert = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        ++found;
        if (store) X509_STORE_add_cert(store, cert);
        X509_free(cert);
    }
    return found;
}

std::string readCaFile(const std::string& path) {
    if (path.empty()) return {};
    std::optional<std::string> pem = Files::readText(path);
    if (!pem) throw std::runtime_error("the CA file " + path + " cannot be read");
    if (addCertificates(nullptr, *pem) == 0) throw std::runtime_error("the CA file " + path + " holds no PEM certificate");
    return *pem;
}

/// Why a server's certificate was refused, from what OpenSSL found.
std::string refusalReason(long verifyResult) {
    if (verifyResult == X509_V_OK) return "it is for another host name";
    return X509_verify_cert_error_string(verifyResult);
}

}  // namespace

HttpService::HttpService(std::string baseUrl, double timeoutSeconds, const std::string& extraCaFile)
    : baseUrl_(std::move(baseUrl)), extraCaPem_(readCaFile(extraCaFile)), waiting_(timeoutSeconds),
      cancelInFlight_(kWorkers) {
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this, i] { work(i); });
}

HttpService::~HttpService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& cancel : cancelInFlight_)
            if (cancel) cancel();
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
}

void HttpService::send(HttpRequest request, OnHttpAnswer onAnswer) {
    const PendingAnswers::Ticket ticket = waiting_.add(std::move(onAnswer));
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({ticket.id, std::move(request), ticket.deadline});
    }
    wake_.notify_one();
}

void HttpService::deliver() {
    PendingAnswers::Answers done;
    std::string refusal;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
        refusal.swap(certificateRefusal_);
    }
    // Once: every request after it is refused the same way, and the game goes on offline.
    if (!refusal.empty() && !refusalLogged_) {
        Log::error(refusal);
        refusalLogged_ = true;
    }
    waiting_.deliver(std::move(done));
}

void HttpService::work(int worker) {
    httplib::Client client(baseUrl_);
    // One connection a request: the game sends a few a run, and a connection kept open idle holds
    // one of the server's request threads (every copy of the game would hold several).
    client.set_keep_alive(false);
    client.set_tcp_nodelay(true);   // a request's small writes go out at once
    // Always checked, against the system's CAs and the extra file's (the client owns the store).
    client.enable_server_certificate_verification(true);
    if (!extraCaPem_.empty()) {
        X509_STORE* store = X509_STORE_new();
        addCertificates(store, extraCaPem_);
        client.set_ca_cert_store(store);
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            cancelInFlight_[static_cast<std::size_t>(worker)] = [&client] { client.stop(); };
        }
        HttpResponse response = fetch(&client, job);
        std::lock_guard lock(mutex_);
        if (response.error.starts_with(kRefusedPrefix)) certificateRefusal_ = "online: " + baseUrl_ + " " + response.error;
        cancelInFlight_[static_cast<std::size_t>(worker)] = nullptr;
        done_.emplace_back(job.id, std::move(response));
    }
}

HttpResponse HttpService::fetch(void* clientPtr, const Job& job) {
    auto& client = *static_cast<httplib::Client*>(clientPtr);
    HttpResponse response;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(job.deadline - Clock::now());
    if (left.count() <= 0) {
        response.error = "no answer in time";   // its caller has been told already
        return response;
    }
    // A little past the deadline, so the caller hears "no answer" from deliver() first rather
    // than a read error a hair early. The read timeout is per read: an answer that trickles in
    // is cut at the same time by the receiver below.
    const auto wait = left + std::chrono::milliseconds(100);
    const auto cutOff = job.deadline + std::chrono::milliseconds(100);
    client.set_connection_timeout(wait);
    client.set_read_timeout(wait);
    client.set_write_timeout(wait);

    httplib::Request req;
    req.method = job.request.method;
    req.path = job.request.path;
    req.headers = httplib::Headers(job.request.headers.begin(), job.request.headers.end());
    if (job.request.method == "POST") {
        req.body = job.request.body;
        req.set_header("Content-Type", "application/json");
    }
    bool tooLarge = false, late = false;
    std::string body;
    req.response_handler = [&tooLarge](const httplib::Response& r) {
        tooLarge = r.has_header("Content-Length") && r.get_header_value<std::uint64_t>("Content-Length") > kMaxAnswerBytes;
        return !tooLarge;
    };
    req.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
        tooLarge = body.size() + n > kMaxAnswerBytes;
        late = Clock::now() > cutOff;
        if (tooLarge || late) return false;
        body.append(data, n);
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (client.send(req, res, error)) {
        response.status = res.status;
        response.body = std::move(body);
    } else if (tooLarge) {
        response.error = "an answer larger than " + std::to_string(kMaxAnswerBytes >> 20) + " MB, refused";
    } else if (late) {
        response.error = "no answer in time";
    } else if (error == httplib::Error::SSLServerVerification) {
        response.error = std::string(kRefusedPrefix) + refusalReason(client.get_openssl_verify_result()) + ")";
    } else {
        response.error = httplib::to_string(error);
    }
    return response;
}

}  // namespace engine::net
