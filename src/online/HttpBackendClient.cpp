/*
 * Turns each back-end operation into one JSON request, and its answer into typed values for the
 * caller's callbacks. The public methods build a path and body and give call a function that reads
 * the answer; call adds the token where needed, sends, and sorts success from failure. A login
 * stores the token in token_, which the statistics and leaderboard calls need. deliverAnswers has
 * to be run regularly, since answers are handed out there.
 */
#include "online/HttpBackendClient.h"

#include <cctype>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Saturate.h"

namespace online {
namespace {

using nlohmann::json;

// Percent-encodes byte by byte all but letters, digits and - _ . ~, so a name cannot break up the
// query: "a&b" becomes "a%26b", and a two-byte UTF-8 letter becomes two escapes.
std::string queryValue(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char is not valid input to isalnum and would index hex below
    // zero.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

/// A number of an answer as an int: whatever the server sends (1e300, 2^40, -1e20) takes the
/// nearest int; anything but a number is an answer that cannot be read.
int intOf(const json& v) {
    if (!v.is_number()) return v.get<int>();   // throws for what is not a number
    // Tested before is_number_integer, which is true for unsigned values too: read as int64,
    // 18446744073709551615 would turn into -1 instead of the largest int.
    if (v.is_number_unsigned()) return engine::saturatingInt(static_cast<double>(v.get<std::uint64_t>()));
    if (v.is_number_integer()) return engine::saturatingInt(static_cast<double>(v.get<std::int64_t>()));
    return engine::saturatingInt(v.get<double>());
}

/// The error text of a refused call: the back end's own words when it gave them.
std::string refusal(const engine::net::HttpResponse& r) {
    if (r.status == 0) return r.error;
    try {
        // A body that is not JSON, such as a proxy's HTML page, throws here and falls through to
        // the plain status text.
        json j = json::parse(r.body);
        if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    } catch (const json::exception&) {
    }
    return "the back end answered " + std::to_string(r.status);
}

}  // namespace

HttpBackendClient::HttpBackendClient(std::unique_ptr<engine::net::HttpTransport> http, std::shared_ptr<void> server)
    : server_(std::move(server)), http_(std::move(http)) {}

void HttpBackendClient::deliverAnswers(double now) {
    // A refusal posted by a callback of http_->deliver() below waits for the next round, since the
    // refusals have already run.
    refusals_.deliver(now);
    http_->deliver();
}

void HttpBackendClient::call(const char* method, const std::string& path, const std::string& body, bool needsLogin,
                             OnJson onOk, OnError onError) {
    if (needsLogin && token_.empty()) {
        // Posted rather than called, so onError never runs inside the caller's own call. The delay
        // is zero, so it is due at the next delivery.
        refusals_.post([onError = std::move(onError)] {
            if (onError) onError(BackendError{notLoggedInMessage});
        });
        return;
    }
    engine::net::HttpRequest request{method, path, {}, body};
    if (needsLogin) request.headers.emplace_back("Authorization", "Bearer " + token_);
    http_->send(std::move(request), [onOk = std::move(onOk), onError = std::move(onError)](const engine::net::HttpResponse& r) {
        if (r.status < 200 || r.status >= 300) {
            if (onError) onError(BackendError{refusal(r)});
            return;
        }
        std::string broken;
        try {
            // Both the parse and onOk's reads with at() and get() throw json exceptions, so a
            // missing or mistyped field reaches onError just as malformed text does.
            onOk(json::parse(r.body));
            return;
        } catch (const json::exception&) {
            broken = "the back end's answer could not be read";
        }
        // Outside the try, so an exception thrown by onError is not taken for an unreadable
        // answer.
        if (onError) onError(BackendError{broken});
    });
}

void HttpBackendClient::loginWithEmail(const std::string& email, const std::string& password, OnLogin onResult,
                                       OnError onError) {
    const std::string body = json{{"email", email}, {"password", password}}.dump();
    call("POST", "/v1/login", body, false,
         [this, onResult = std::move(onResult)](const json& j) {
             token_ = j.at("token").get<std::string>();
             const std::string id = j.at("playerId").get<std::string>();
             if (onResult) onResult(id);
         },
         std::move(onError));
}

void HttpBackendClient::registerUser(const std::string& email, const std::string& password, const std::string& userName,
                                     const std::string& displayName, OnDone onResult, OnError onError) {
    const std::string body =
        json{{"email", email}, {"password", password}, {"userName", userName}, {"displayName", displayName}}.dump();
    // The answer's content is ignored but must still be JSON: an empty 2xx body ends in onError.
    // No token is kept, so a login has to follow.
    call("POST", "/v1/register", body, false,
         [onResult = std::move(onResult)](const json&) {
             if (onResult) onResult();
         },
         std::move(onError));
}

void HttpBackendClient::getPlayerStatistics(const std::vector<std::string>& names, OnStatistics onResult,
                                            OnError onError) {
    call("POST", "/v1/statistics/get", json{{"names", names}}.dump(), true,
         [onResult = std::move(onResult)](const json& j) {
             std::vector<StatisticValue> stats;
             // One bad element fails the whole answer: the throw skips onResult, so a partial list
             // is never delivered.
             for (const auto& s : j.at("statistics")) stats.push_back({s.at("name").get<std::string>(), intOf(s.at("value"))});
             if (onResult) onResult(stats);
         },
         std::move(onError));
}

void HttpBackendClient::updatePlayerStatistics(const std::vector<StatisticValue>& updates, OnDone onResult,
                                               OnError onError) {
    json list = json::array();
    for (const auto& u : updates) list.push_back({{"name", u.name}, {"value", u.value}});
    call("POST", "/v1/statistics/update", json{{"statistics", std::move(list)}}.dump(), true,
         [onResult = std::move(onResult)](const json&) {
             if (onResult) onResult();
         },
         std::move(onError));
}

void HttpBackendClient::getEntries(const std::string& path, OnEntries onResult, OnError onError) {
    // Serves both leaderboard calls, whose parameters are already encoded in the path; the body
    // stays empty.
    call("GET", path, {}, true,
         [onResult = std::move(onResult)](const json& j) {
             std::vector<LeaderboardEntry> entries;
             for (const auto& e : j.at("entries"))
                 entries.push_back({intOf(e.at("position")), e.at("displayName").get<std::string>(), intOf(e.at("value"))});
             if (onResult) onResult(entries);
         },
         std::move(onError));
}

void HttpBackendClient::getLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                                       OnEntries onResult, OnError onError) {
    getEntries("/v1/leaderboard?statistic=" + queryValue(statistic) + "&start=" + std::to_string(startPosition) +
                   "&max=" + std::to_string(maxResults),
               std::move(onResult), std::move(onError));
}

void HttpBackendClient::getLeaderboardAroundPlayer(const std::string& statistic, int maxResults, OnEntries onResult,
                                                   OnError onError) {
    getEntries("/v1/leaderboard/around?statistic=" + queryValue(statistic) + "&max=" + std::to_string(maxResults),
               std::move(onResult), std::move(onError));
}

}  // namespace online
