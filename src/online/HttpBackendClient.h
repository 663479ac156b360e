#pragma once
// The back-end client over HTTP/JSON: each operation is one request to hordeline-backend through
// the engine's network transport (a worker thread on desktop, the page's requests in a browser), and its answer comes back on the logic thread at the next
// delivery. The token of the last successful login goes with every later call.
//
/// A call that needs the login before there is one is refused at the next delivery with
/// "not logged in", like any other error; nothing waits for the login.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/net/HttpTransport.h"
#include "online/BackendClient.h"
#include "online/DelayedAnswers.h"

namespace online {

inline constexpr const char* notLoggedInMessage = "not logged in";

class HttpBackendClient : public BackendClient {
public:
    /// `server` is kept alive as long as the client (an embedded back end); it may be empty.
    explicit HttpBackendClient(std::unique_ptr<engine::net::HttpTransport> http, std::shared_ptr<void> server = {});

    void loginWithEmail(const std::string& email, const std::string& password, OnLogin onResult,
                        OnError onError) override;
    void registerUser(const std::string& email, const std::string& password, const std::string& userName,
                      const std::string& displayName, OnDone onResult, OnError onError) override;
    void getPlayerStatistics(const std::vector<std::string>& names, OnStatistics onResult, OnError onError) override;
    void updatePlayerStatistics(const std::vector<StatisticValue>& updates, OnDone onResult, OnError onError) override;
    void getLeaderboard(const std::string& statistic, int startPosition, int maxResults, OnEntries onResult,
                        OnError onError) override;
    void getLeaderboardAroundPlayer(const std::string& statistic, int maxResults, OnEntries onResult,
                                    OnError onError) override;
    void deliverAnswers(double now) override;

    bool loggedIn() const { return !token_.empty(); }
    std::size_t pending() const override { return http_->pending() + refusals_.size(); }

private:
    using OnJson = std::function<void(const nlohmann::json&)>;
    /// Sends one call; a 2xx answer's JSON goes to `onOk`, anything else to `onError` as text.
    void call(const char* method, const std::string& path, const std::string& body, bool needsLogin, OnJson onOk,
              OnError onError);
    void getEntries(const std::string& path, OnEntries onResult, OnError onError);

    std::shared_ptr<void> server_;   // declared first: it outlives the network service
    std::unique_ptr<engine::net::HttpTransport> http_;
    std::string token_;              // never logged
    DelayedAnswers refusals_{0};
};

}  // namespace online
