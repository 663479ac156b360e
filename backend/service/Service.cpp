/*
 * Carries out the back end's operations on parsed JSON bodies and query maps, and returns each
 * result as a Reply, with no HTTP handling here. The checking helpers return a reason, empty when
 * all is well, so a chain of `why.empty()` tests keeps the first problem and skips the rest.
 * Registration and login take no token; the other operations first pass the Authorization text to
 * player(), which turns it into an account id. Exceptions from the store or from JSON access are
 * not caught here but left to the caller.
 */
#include "Service.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <string_view>

#include "RankTree.h"
#include "Validation.h"

namespace backend {
namespace {

using nlohmann::json;

constexpr std::size_t maxListItems = 8;

/// Why `j` is not an object with exactly `fields`, or empty.
std::string shape(const json& j, std::initializer_list<std::string_view> fields) {
    // The order decides which message the caller sees: wrong type, then unknown field, then
    // missing field. Names over 40 bytes are not echoed, which keeps the error short.
    if (!j.is_object()) return "the body must be a JSON object";
    for (const auto& [key, value] : j.items())
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            return key.size() <= 40 ? "unknown field '" + key + "'" : "unknown field";
    for (auto f : fields)
        if (!j.contains(f)) return "missing field '" + std::string(f) + "'";
    return {};
}

// Needs shape() to have passed first, because at() throws when the key is absent. `out` stays
// untouched when the value is not a text.
std::string text(const json& j, const char* key, std::string& out) {
    if (!j.at(key).is_string()) return std::string(key) + " must be a text";
    out = j.at(key).get<std::string>();
    return {};
}

std::string score(const json& v, std::int64_t& out) {
    // The parser stores 5 as unsigned and -5 as signed, so each is compared in its own type.
    // 2147483647 passes, 2147483648 and -1 are out of range, and 1.0 already fails here because it
    // is a floating-point number.
    if (!v.is_number_integer()) return "value must be a whole number";
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(RankTree::maxScore)
                               : v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > RankTree::maxScore)
        return "value must be 0 to 2147483647";
    out = v.get<std::int64_t>();
    return {};
}

/// A query parameter as a whole number in [lo, hi]; `fallback` when absent.
std::string number(const std::map<std::string, std::string>& q, const char* key, std::int64_t lo, std::int64_t hi,
                   std::int64_t fallback, std::int64_t& out) {
    auto it = q.find(key);
    if (it == q.end()) {
        out = fallback;
        return {};
    }
    const std::string& s = it->second;
    // The whole text must be digits with at most a leading minus: "10x", "+5" and an empty value
    // are refused, and only an absent parameter gets the fallback. `out` may already hold an
    // out-of-range number when an error is returned, so callers must not use it then.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || out < lo || out > hi)
        return std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return {};
}

std::string onlyParams(const std::map<std::string, std::string>& q, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : q)
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return key.size() <= 40 ? "unknown parameter '" + key + "'" : "unknown parameter";
    return {};
}

json entries(const std::vector<BoardEntry>& list) {
    json out = json::array();
    for (const auto& e : list) out.push_back({{"position", e.position}, {"displayName", e.displayName}, {"value", e.value}});
    return {{"entries", std::move(out)}};
}

Reply bad(const std::string& why) { return Service::error(400, why); }

}  // namespace

Reply Service::error(int status, const std::string& why) { return Reply{status, json{{"error", why}}, 0}; }

// The dummy hash is made once, at the same cost as real ones, for login() to check against when no
// account matches. Since this hashes a password, Crypto::init() must have run before a Service is
// built.
Service::Service(Store& store, ServiceConfig config)
    : store_(store), config_(std::move(config)), dummyHash_(Crypto::hashPassword("not a password at all", config_.hashCost)) {}

// Milliseconds since the epoch, the unit of the session expiry and login wait times; a configured
// clock replaces the system's.
std::int64_t Service::now() const {
    if (config_.clockMs) return config_.clockMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Reply Service::registerUser(const json& body) {
    std::string why = shape(body, {"email", "password", "userName", "displayName"});
    NewAccount a;
    std::string pw;
    if (why.empty()) why = text(body, "email", a.email);
    if (why.empty()) why = text(body, "password", pw);
    if (why.empty()) why = text(body, "userName", a.userName);
    if (why.empty()) why = text(body, "displayName", a.displayName);
    if (why.empty()) why = Validation::email(a.email);
    if (why.empty()) why = Validation::password(pw);
    // The assignment inside the condition keeps the validator's reason, so the field's name can be
    // put in front of it; an empty reason lets the chain go on.
    if (why.empty() && !(why = Validation::name(a.userName)).empty()) why = "userName " + why;
    if (why.empty() && !(why = Validation::name(a.displayName)).empty()) why = "displayName " + why;
    if (!why.empty()) return bad(why);
    // login() lowers the address the same way before its lookup, so the two must stay in step or
    // accounts could not be found.
    a.email = Validation::lowerAscii(a.email);
    // Hashing is slow and takes much memory, so it comes after the checks, and a refused body
    // never pays for it.
    a.passwordHash = Crypto::hashPassword(pw, config_.hashCost);
    auto id = store_.createAccount(a, now());
    if (!id) return error(409, "this e-mail is taken");
    return Reply{201, json{{"playerId", std::to_string(*id)}}, 0};
}

Reply Service::login(const json& body) {
    std::string why = shape(body, {"email", "password"});
    std::string email, pw;
    if (why.empty()) why = text(body, "email", email);
    if (why.empty()) why = text(body, "password", pw);
    if (why.empty()) why = Validation::email(email);
    if (why.empty()) why = Validation::password(pw);
    if (!why.empty()) return bad(why);

    const std::int64_t t = now();
    auto account = store_.findAccount(Validation::lowerAscii(email));
    if (!account) {
        // The result is ignored. The check is there for its time: without it an unknown address
        // would be answered much sooner than a wrong password.
        Crypto::verifyPassword(dummyHash_, pw);
        return error(401, "wrong e-mail or password");
    }
    // Tested before the password, so during the wait even the right one is refused and no hash is
    // computed.
    if (t < account->retryAfterMs) {
        Reply r = error(429, "too many failed logins; try again later");
        // Rounded up to whole seconds, so the caller is not told to return too early: 1 ms left
        // gives 1, and 1500 ms gives 2.
        r.retryAfterSeconds = static_cast<int>((account->retryAfterMs - t + 999) / 1000);
        return r;
    }
    if (!Crypto::verifyPassword(account->passwordHash, pw)) return loginRefused(*account);
    if (account->failedLogins != 0) store_.setLoginFailures(account->id, 0, 0);

    if (t - lastSweepMs_.exchange(t) > 60'000) store_.dropExpiredSessions(t);
    const std::string token = Crypto::randomToken();
    // Only the hash goes to the store; the token itself leaves in the reply below and cannot be
    // read back later.
    store_.addSession(Crypto::tokenHash(token), account->id, t + config_.sessionSeconds * 1000);
    return Reply{200, json{{"playerId", std::to_string(account->id)}, {"token", token}, {"expiresIn", config_.sessionSeconds}}, 0};
}

Reply Service::loginRefused(const AccountRow& account) {
    // The first few slips are free; after them every failure doubles the wait before the next try.
    const std::int64_t failed = account.failedLogins + 1;
    std::int64_t retryAfter = 0;
    if (failed >= config_.freeFailedLogins) {
        // With freeFailedLogins at 5, the fifth failure waits 1 second, the sixth 2 and the eighth
        // 8, up to maxLoginWaitSeconds. Capping the doublings at 20 keeps the shift within 64 bits
        // however many failures pile up.
        const std::int64_t doublings = std::min<std::int64_t>(failed - config_.freeFailedLogins, 20);
        retryAfter = now() + std::min<std::int64_t>(std::int64_t{1} << doublings, config_.maxLoginWaitSeconds) * 1000;
    }
    store_.setLoginFailures(account.id, failed, retryAfter);
    return error(401, "wrong e-mail or password");
}

// Returns the account id, or 0 after filling `refusal`, which the caller then sends as it is.
std::int64_t Service::player(const std::string& authorization, Reply& refusal) {
    constexpr std::string_view prefix = "Bearer ";
    if (!authorization.starts_with(prefix)) {
        refusal = error(401, "login required");
        return 0;
    }
    const std::string token = authorization.substr(prefix.size());
    // randomToken() makes 64 hex digits, so a token of another length is refused without asking
    // the store.
    auto id = token.size() == 64 ? store_.sessionAccount(Crypto::tokenHash(token), now()) : std::nullopt;
    if (!id) {
        refusal = error(401, "session expired or unknown; log in again");
        return 0;
    }
    return *id;
}

Reply Service::getStatistics(const std::string& authorization, const json& body) {
    Reply refusal;
    const std::int64_t id = player(authorization, refusal);
    if (!id) return refusal;
    if (auto why = shape(body, {"names"}); !why.empty()) return bad(why);
    const json& names = body.at("names");
    if (!names.is_array() || names.empty() || names.size() > maxListItems) return bad("names must be a list of 1 to 8 texts");
    // One bad name refuses the whole request, before the score is read.
    for (const auto& n : names) {
        if (!n.is_string()) return bad("names must be a list of 1 to 8 texts");
        if (auto why = Validation::statistic(n.get<std::string>()); !why.empty()) return bad(why);
    }
    json stats = json::array();
    // When the store has no score for the player, the list stays empty and the reply is still 200.
    // Naming the statistic twice gives one entry.
    if (auto v = store_.score(id)) stats.push_back({{"name", "score"}, {"value", *v}});
    return Reply{200, json{{"statistics", std::move(stats)}}, 0};
}

Reply Service::updateStatistics(const std::string& authorization, const json& body) {
    Reply refusal;
    const std::int64_t id = player(authorization, refusal);
    if (!id) return refusal;
    if (auto why = shape(body, {"statistics"}); !why.empty()) return bad(why);
    const json& list = body.at("statistics");
    if (!list.is_array() || list.empty() || list.size() > maxListItems)
        return bad("statistics must be a list of 1 to 8 updates");
    // Also serves as the mark that an update was seen: a second valid one in the list is refused.
    // The list is not empty and each pass either sets the value or returns, so reading it after
    // the loop is valid.
    std::optional<std::int64_t> value;
    for (const auto& u : list) {   // all checked before anything is written
        std::string name, why = shape(u, {"name", "value"});
        std::int64_t v = 0;
        if (why.empty()) why = text(u, "name", name);
        if (why.empty()) why = Validation::statistic(name);
        if (why.empty()) why = score(u.at("value"), v);
        if (why.empty() && value) why = "a statistic is named twice";
        if (!why.empty()) return bad(why);
        value = v;
    }
    store_.setScore(id, *value, now());
    return Reply{};
}

Reply Service::leaderboard(const std::string& authorization, const std::map<std::string, std::string>& query) {
    Reply refusal;
    // The id is not needed here; the call only makes sure that the caller is logged in.
    if (!player(authorization, refusal)) return refusal;
    std::int64_t start = 0, max = 0;
    std::string why = onlyParams(query, {"statistic", "start", "max"});
    if (why.empty()) why = Validation::statistic(query.count("statistic") ? query.at("statistic") : "");
    if (why.empty()) why = number(query, "start", 0, RankTree::maxScore, 0, start);
    // Defaults to 10 entries; a larger page than maxPageSize is an error, not cut down.
    if (why.empty()) why = number(query, "max", 1, Validation::maxPageSize, 10, max);
    if (!why.empty()) return bad(why);
    return Reply{200, entries(store_.top(start, static_cast<int>(max))), 0};
}

Reply Service::leaderboardAround(const std::string& authorization, const std::map<std::string, std::string>& query) {
    Reply refusal;
    const std::int64_t id = player(authorization, refusal);
    if (!id) return refusal;
    std::int64_t max = 0;
    // The place on the board follows from the token's player, so "start" is refused here as an
    // unknown parameter.
    std::string why = onlyParams(query, {"statistic", "max"});
    if (why.empty()) why = Validation::statistic(query.count("statistic") ? query.at("statistic") : "");
    if (why.empty()) why = number(query, "max", 1, Validation::maxPageSize, 10, max);
    if (!why.empty()) return bad(why);
    return Reply{200, entries(store_.around(id, static_cast<int>(max))), 0};
}

}  // namespace backend
