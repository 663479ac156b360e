#pragma once
// The back end's operations, as the game uses them: e-mail login and registration, the player's
// own statistics, and the leaderboard from a place or around the player. Each takes the request's
// JSON (already parsed) and gives the status and JSON to answer; the HTTP layer only routes.
//
//   POST /v1/login               {email, password}                      -> {playerId, token, expiresIn}
//   POST /v1/register            {email, password, userName, displayName} -> 201 {playerId}
//   POST /v1/logout              {}                                     -> {}   (this session ends)
//   POST /v1/profile             {displayName}                          -> {displayName}
//   POST /v1/statistics/get      {names: ["score"]}                     -> {statistics: [{name, value}]}
//   POST /v1/statistics/update   {statistics: [{name, value}]}          -> {}   (a lower value leaves the best)
//   GET  /v1/leaderboard         ?statistic=score&start=0&max=16         -> {entries: [{position, displayName, value}]}
//   GET  /v1/leaderboard/around  ?statistic=score&max=1
//
/// Every call but login and registration needs "Authorization: Bearer <token>" from a login; the
/// token names the player, so no call can reach another player's statistics. Errors are
/// {error: "why"} with 400 (bad input), 401 (no or bad login), 403 (banned), 409 (e-mail taken),
/// 429 (too many logins or sign-ups, with Retry-After) or 503 (the store failed, or every
/// password check is busy).
/// Nothing here logs a password, a token or a hash.
#include <atomic>
#include <cstdint>
#include <semaphore>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "BoardCache.h"
#include "Crypto.h"
#include "RateLimit.h"
#include "Store.h"

namespace backend {

struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    int retryAfterSeconds = 0;   // sent as Retry-After when not 0
};

struct ServiceConfig {
    Crypto::HashCost hashCost = Crypto::HashCost::Interactive;
    std::int64_t sessionSeconds = 24 * 3600;
    int maxSessions = 5;                     // per account; a login past them ends the oldest
    std::int64_t maxScore = 7 * 24 * 3600;   // no run is believed longer than this (seconds)
    Backoff accountBackoff{5, 300'000, 3'600'000};    // failed logins on one account
    Backoff addressBackoff{20, 300'000, 3'600'000};   // failed logins from one address
    RateLimit::Rule logins{30, 3000, 60'000};         // per address (tries) and in all (checks), a minute
    RateLimit::Rule signups{5, 60, 3'600'000};        // per address and in all, an hour
    int passwordChecks = 2;    // at once; each holds 19 MiB while it runs
    std::int64_t boardCacheMs = 0;   // leaderboard pages kept this long (0: read every time)
    std::function<std::int64_t()> clockMs;   // milliseconds since the epoch; the system clock when empty
};

class Service {
public:
    Service(Store& store, ServiceConfig config);

    /// `address` is the caller's, as the HTTP layer trusts it.
    Reply login(const nlohmann::json& body, const std::string& address);
    Reply registerUser(const nlohmann::json& body, const std::string& address);
    Reply logout(const std::string& authorization);
    Reply setProfile(const std::string& authorization, const nlohmann::json& body);
    Reply getStatistics(const std::string& authorization, const nlohmann::json& body);
    Reply updateStatistics(const std::string& authorization, const nlohmann::json& body);
    Reply leaderboard(const std::string& authorization, const std::map<std::string, std::string>& query);
    Reply leaderboardAround(const std::string& authorization, const std::map<std::string, std::string>& query);

    static Reply error(int status, const std::string& why);

private:
    std::int64_t now() const;
    /// The player a "Bearer" header names, or the 401 to answer.
    std::int64_t player(const std::string& authorization, Reply& refusal);
    Reply startSession(const AccountRow& account, std::int64_t nowMs);
    /// A password check or hash in one of the few slots; false when none came free in time.
    template <class Fn>
    bool withPasswordSlot(Fn&& fn);

    Store& store_;
    ServiceConfig config_;
    std::string dummyHash_;   // checked for unknown e-mails, so they cost what known ones do
    std::atomic<std::int64_t> lastSweepMs_{0};
    /// Logins: every try counts on its address; only the password checks count in all, so tries
    /// the waits turn away cost nobody else a login.
    RateLimit loginsPerAddress_, passwordChecksOverall_, signups_;
    std::counting_semaphore<> passwordSlots_;
    BoardCache board_;
};

}  // namespace backend
