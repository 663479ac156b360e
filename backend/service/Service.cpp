/*
 * Turns each request, already parsed into JSON or a query map, into a Reply: sign-up, login,
 * logout, profile, statistics and leaderboards. The checking helpers return a reason as text,
 * empty when all is well, so checks run in a chain and the first reason becomes a 400. Login hands
 * out a token and stores its hash; the operations that need a login pass their authorization
 * header through player(), which finds the account by that hash. Accounts, scores, sessions and
 * failed tries live in the store, while the rate limits, the password slots and the cached board
 * pages are members shared by all requests.
 */
#include "Service.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "RankTree.h"
#include "Validation.h"

namespace backend {
namespace {

using nlohmann::json;

// The messages below spell this limit out as "1 to 8", so they change with it.
constexpr std::size_t maxListItems = 8;

/// Why `j` is not an object with exactly `fields`, or empty.
std::string shape(const json& j, std::initializer_list<std::string_view> fields) {
    // Callers go on to read fields with at(), which throws on a missing key or a non-object; an
    // empty result from here is what makes those reads valid.
    if (!j.is_object()) return "the body must be a JSON object";
    // A key comes back in the message only up to 40 bytes, which keeps the reply short whatever
    // was sent.
    for (const auto& [key, value] : j.items())
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            return key.size() <= 40 ? "unknown field '" + key + "'" : "unknown field";
    for (auto f : fields)
        if (!j.contains(f)) return "missing field '" + std::string(f) + "'";
    return {};
}

// Needs shape() to have passed first, since at() throws when the key is absent. `out` is left as
// it was on failure.
std::string text(const json& j, const char* key, std::string& out) {
    if (!j.at(key).is_string()) return std::string(key) + " must be a text";
    out = j.at(key).get<std::string>();
    return {};
}

std::string score(const json& v, std::int64_t& out) {
    if (!v.is_number_integer()) return "value must be a whole number";
    // The parser keeps non-negative integers as unsigned, so each kind is compared in its own
    // type. Read as signed, 18446744073709551615 would turn into -1. A value such as 3.0 is a
    // float and was refused above.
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
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // is no digit. "10x" therefore fails on `p`, a number too big for 64 bits fails on `ec`, and
    // "-1" parses but falls below a `lo` of 0.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || out < lo || out > hi)
        return std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return {};
}

// Refuses unknown names only; unlike shape() it lets a parameter be absent, which is then up to
// the check of that parameter.
std::string onlyParams(const std::map<std::string, std::string>& q, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : q)
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return key.size() <= 40 ? "unknown parameter '" + key + "'" : "unknown parameter";
    return {};
}

// Keeps the order of the list. An empty list gives an empty array, not null, because `out` starts
// as an array.
json entries(const std::vector<BoardEntry>& list) {
    json out = json::array();
    for (const auto& e : list) out.push_back({{"position", e.position}, {"displayName", e.displayName}, {"value", e.value}});
    return {{"entries", std::move(out)}};
}

Reply bad(const std::string& why) { return Service::error(400, why); }

}  // namespace

Reply Service::error(int status, const std::string& why) { return Reply{status, json{{"error", why}}, 0}; }

// The later members read config_, not the moved-from parameter, so config_ must be declared before
// them in the class. dummyHash_ is made at the same cost as real hashes, for logins with an
// unknown e-mail. Each login limiter has one of its two limits switched off with the largest int.
// At least one password slot exists, as with none every check would time out. The store is held by
// reference and must outlive the service.
Service::Service(Store& store, ServiceConfig config)
    : store_(store),
      config_(std::move(config)),
      dummyHash_(Crypto::hashPassword("not a password at all", config_.hashCost)),
      loginsPerAddress_({config_.logins.perAddress, std::numeric_limits<int>::max(), config_.logins.windowMs}),
      passwordChecksOverall_({std::numeric_limits<int>::max(), config_.logins.overall, config_.logins.windowMs}),
      signups_(config_.signups),
      passwordSlots_(std::max(1, config_.passwordChecks)),
      board_(config_.boardCacheMs) {}

std::int64_t Service::now() const {
    if (config_.clockMs) return config_.clockMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Runs `fn` while holding a slot. False means no slot came free within two seconds and `fn` never
// ran, so the caller has to undo whatever it counted beforehand.
template <class Fn>
bool Service::withPasswordSlot(Fn&& fn) {
    // Argon2id's memory is the cost that adds up: a few checks at once, the rest wait a moment.
    if (!passwordSlots_.try_acquire_for(std::chrono::seconds(2))) return false;
    // Gives the slot back even when `fn` throws. It is built only after the slot was taken, so a
    // timed-out wait releases nothing.
    struct Release {
        std::counting_semaphore<>& s;
        ~Release() { s.release(); }
    } release{passwordSlots_};
    fn();
    return true;
}

namespace {

Reply tooMany(const char* why, std::int64_t waitSeconds) {
    Reply r = Service::error(429, why);
    r.retryAfterSeconds = static_cast<int>(std::max<std::int64_t>(1, waitSeconds));
    return r;
}

Reply busy() {
    Reply r = Service::error(503, "too many logins at once; try again in a moment");
    r.retryAfterSeconds = 1;
    return r;
}

// Rounds up, so a client that waits as told does not return too early: 1500 ms left gives 2
// seconds, 1000 ms gives 1.
std::int64_t secondsUntil(std::int64_t thenMs, std::int64_t nowMs) { return (thenMs - nowMs + 999) / 1000; }

}  // namespace

Reply Service::registerUser(const json& body, const std::string& address) {
    std::string why = shape(body, {"email", "password", "userName", "displayName"});
    NewAccount a;
    std::string pw;
    if (why.empty()) why = text(body, "email", a.email);
    if (why.empty()) why = text(body, "password", pw);
    if (why.empty()) why = text(body, "userName", a.userName);
    if (why.empty()) why = text(body, "displayName", a.displayName);
    if (why.empty()) why = Validation::email(a.email);
    if (why.empty()) why = Validation::password(pw);
    // `why` is reused inside the condition: a good name leaves it empty again and the chain goes
    // on, a bad one gets the field's name in front.
    if (why.empty() && !(why = Validation::name(a.userName)).empty()) why = "userName " + why;
    if (why.empty() && !(why = Validation::name(a.displayName)).empty()) why = "displayName " + why;
    if (!why.empty()) return bad(why);
    const std::int64_t t = now();
    // Counted only once the body is well formed, and before the costly hash. Zero means admitted;
    // anything else is the wait in seconds.
    if (int wait = signups_.take(address, t)) return tooMany("too many sign-ups; try again later", wait);
    // Login looks accounts up by the lowered address, so it must be stored in the same form.
    a.email = Validation::lowerAscii(a.email);
    if (!withPasswordSlot([&] { a.passwordHash = Crypto::hashPassword(pw, config_.hashCost); })) return busy();
    auto id = store_.createAccount(a, t);
    // There is no lookup beforehand: the store's answer alone decides whether the e-mail is free.
    if (!id) return error(409, "this e-mail is taken");
    // The id travels as text because JavaScript would round integers above 2^53.
    return Reply{201, json{{"playerId", std::to_string(*id)}}, 0};
}

Reply Service::login(const json& body, const std::string& address) {
    std::string why = shape(body, {"email", "password"});
    std::string email, pw;
    if (why.empty()) why = text(body, "email", email);
    if (why.empty()) why = text(body, "password", pw);
    if (why.empty()) why = Validation::email(email);
    if (why.empty()) why = Validation::password(pw);
    if (!why.empty()) return bad(why);

    const std::int64_t t = now();
    constexpr const char* waitWhy = "too many failed logins; try again later";
    constexpr const char* tooManyWhy = "too many logins; try again later";
    // Counts every well-formed login from the address, successful ones too, and is never given
    // back.
    if (int wait = loginsPerAddress_.take(address, t)) return tooMany(tooManyWhy, wait);
    // Each try is counted as failed before its password is checked, in the store, on the e-mail
    // and then on the address: parallel tries see each other's counts and wait as one client
    // would. A try refused by the address gives its e-mail's count back, so tries from a busy
    // address do not lock an account out.
    const std::string lowered = Validation::lowerAscii(email);
    // The prefixes keep e-mails and addresses apart, as both kinds of key go through the same
    // store calls.
    const std::string emailKey = "email:" + lowered, addressKey = "address:" + address;
    if (std::int64_t until = store_.claimLoginTry(emailKey, t, config_.accountBackoff))
        return tooMany(waitWhy, secondsUntil(until, t));
    if (std::int64_t until = store_.claimLoginTry(addressKey, t, config_.addressBackoff)) {
        store_.refundLoginTry(emailKey);
        return tooMany(waitWhy, secondsUntil(until, t));
    }
    // The empty key makes all callers share one count. A refusal here says nothing about the
    // password, so both claims are given back.
    if (int wait = passwordChecksOverall_.take({}, t)) {
        store_.refundLoginTry(emailKey);
        store_.refundLoginTry(addressKey);
        return tooMany(tooManyWhy, wait);
    }
    // Looked up only after the claims, so tries on an e-mail without an account are counted and
    // delayed like any other.
    auto account = store_.findAccount(lowered);
    bool good = false;
    const bool checked = withPasswordSlot([&] {
        // The hash check must stay left of the &&: an unknown e-mail then costs the same work as a
        // known one, and the reply time does not tell them apart.
        good = Crypto::verifyPassword(account ? account->passwordHash : dummyHash_, pw) && account.has_value();
    });
    if (!checked) {
        store_.refundLoginTry(emailKey);
        store_.refundLoginTry(addressKey);
        return busy();
    }
    // Both claims stay in place here, which is how a wrong password comes to count as a failure.
    if (!good) return error(401, "wrong e-mail or password");
    // Success wipes the e-mail's failures, but the address gets back only this one try. Otherwise
    // one good login would erase the address's failures on other accounts.
    store_.clearLoginTries(emailKey);
    store_.refundLoginTry(addressKey);
    // Told only to someone who knows the password. `good` implies that `account` holds a value.
    if (account->banned) return error(403, "this account is banned");
    return startSession(*account, t);
}

Reply Service::startSession(const AccountRow& account, std::int64_t t) {
    if (t - lastSweepMs_.exchange(t) > 60'000)
        store_.sweep(t, config_.accountBackoff.forgetMs > config_.addressBackoff.forgetMs ? config_.accountBackoff
                                                                                           : config_.addressBackoff);
    // The store receives only the hash; the token itself leaves in this reply and cannot be read
    // back later. Expiry is kept in milliseconds while the client is told seconds: 3600 becomes t
    // + 3,600,000.
    const std::string token = Crypto::randomToken();
    store_.addSession(Crypto::tokenHash(token), account.id, t + config_.sessionSeconds * 1000, config_.maxSessions);
    return Reply{200, json{{"playerId", std::to_string(account.id)}, {"token", token}, {"expiresIn", config_.sessionSeconds}}, 0};
}

Reply Service::logout(const std::string& authorization) {
    Reply refusal;
    if (!player(authorization, refusal)) return refusal;
    // player() has accepted the header by now, so the prefix is present and substr stays in range.
    store_.dropSession(Crypto::tokenHash(authorization.substr(std::string_view("Bearer ").size())));
    return Reply{};
}

Reply Service::setProfile(const std::string& authorization, const json& body) {
    Reply refusal;
    const std::int64_t id = player(authorization, refusal);
    if (!id) return refusal;
    std::string name, why = shape(body, {"displayName"});
    if (why.empty()) why = text(body, "displayName", name);
    if (why.empty() && !(why = Validation::name(name)).empty()) why = "displayName " + why;
    if (!why.empty()) return bad(why);
    store_.setDisplayName(id, name);
    // Cached pages contain display names, so they are dropped after the new name is stored.
    board_.clear();
    return Reply{200, json{{"displayName", name}}, 0};
}

// Returns the account id, or 0 with `refusal` filled in; `refusal` is untouched on success.
// Callers treat 0 as refused, so no real account may have that id.
std::int64_t Service::player(const std::string& authorization, Reply& refusal) {
    constexpr std::string_view prefix = "Bearer ";
    if (!authorization.starts_with(prefix)) {
        refusal = error(401, "login required");
        return 0;
    }
    const std::string token = authorization.substr(prefix.size());
    // A token of any other length is turned away without asking the store.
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
    for (const auto& n : names) {
        if (!n.is_string()) return bad("names must be a list of 1 to 8 texts");
        if (auto why = Validation::statistic(n.get<std::string>()); !why.empty()) return bad(why);
    }
    // The names are only validated. The answer holds one score entry even if a name is repeated,
    // and is an empty list when the store has no score.
    json stats = json::array();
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
    // Holds the number and also marks that one was seen, so a second valid entry is refused. The
    // list is not empty, so it is set once the loop ends.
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
    const std::int64_t t = now();
    auto account = store_.account(id);
    if (!account) return error(401, "session expired or unknown; log in again");
    // A run lasts no longer than the account has existed, nor longer than any run can.
    if (*value > config_.maxScore) return bad("value is more than any run lasts");
    // Scores are measured in seconds and the age is rounded down: an account made 90,500 ms ago
    // may send 90 but not 91.
    if (*value > (t - account->createdMs) / 1000) return bad("value is more than the time since this account was made");
    // Cached pages survive an update for which the store reports no change.
    if (store_.raiseScore(id, *value, t)) board_.clear();
    return Reply{};
}

Reply Service::leaderboard(const std::string& authorization, const std::map<std::string, std::string>& query) {
    Reply refusal;
    // The id is not needed here; the call only requires a valid session.
    if (!player(authorization, refusal)) return refusal;
    std::int64_t start = 0, max = 0;
    std::string why = onlyParams(query, {"statistic", "start", "max"});
    if (why.empty()) why = Validation::statistic(query.count("statistic") ? query.at("statistic") : "");
    if (why.empty()) why = number(query, "start", 0, RankTree::maxScore, 0, start);
    if (why.empty()) why = number(query, "max", 1, Validation::maxPageSize, 10, max);
    if (!why.empty()) return bad(why);
    const std::int64_t t = now();
    if (auto kept = board_.on() ? board_.find(start, static_cast<int>(max), t) : std::nullopt)
        return Reply{200, entries(*kept), 0};
    auto page = store_.top(start, static_cast<int>(max));
    // Filed under the time taken before the store was read, so the page's age is never
    // understated.
    if (board_.on()) board_.keep(start, static_cast<int>(max), page, t);
    return Reply{200, entries(page), 0};
}

Reply Service::leaderboardAround(const std::string& authorization, const std::map<std::string, std::string>& query) {
    Reply refusal;
    const std::int64_t id = player(authorization, refusal);
    if (!id) return refusal;
    std::int64_t max = 0;
    std::string why = onlyParams(query, {"statistic", "max"});
    if (why.empty()) why = Validation::statistic(query.count("statistic") ? query.at("statistic") : "");
    if (why.empty()) why = number(query, "max", 1, Validation::maxPageSize, 10, max);
    if (!why.empty()) return bad(why);
    // Goes to the store each time, since the page depends on who asks and the board cache is keyed
    // by start and size only.
    return Reply{200, entries(store_.around(id, static_cast<int>(max))), 0};
}

}  // namespace backend
