// The store's accounts: registration, sessions, bans and the counts that slow failed logins.
#include <algorithm>

#include "Store.h"

namespace backend {
namespace {

// Columns are read by position, so this order and the SELECT list in accountColumns must change
// together.
AccountRow accountRow(const SqlRow& r) {
    return AccountRow{r.integer(0), r.text(1), r.integer(2), r.integer(3) != 0};
}

// Ends in a space so that callers can append their WHERE clause. The ban count is a subquery, so
// an account without a ban still yields its row, with 0.
constexpr const char* accountColumns =
    "SELECT a.id, a.password_hash, a.created_at, (SELECT COUNT(*) FROM bans b WHERE b.account_id = a.id) "
    "FROM accounts a ";

/// The wait after the `failures`th try in a row: none for the free ones, then 1 s, 2 s, 4 s ...
std::int64_t waitAfter(std::int64_t failures, const Backoff& b) {
    // With the defaults, tries 1 to 4 set no wait; the 5th sets 1 s before the 6th, and the 14th
    // would set 512 s but is cut to 300 s.
    if (failures < b.free) return 0;
    // The cap at 30 keeps the shift and the multiplication by 1000 within 64 bits, however long
    // the run of failures.
    const std::int64_t doublings = std::min<std::int64_t>(failures - b.free, 30);
    return std::min<std::int64_t>((std::int64_t{1} << doublings) * 1000, b.maxWaitMs);
}

}  // namespace

std::optional<std::int64_t> Store::createAccount(const NewAccount& a, std::int64_t nowMs) {
    auto db = pool_.lease();
    try {
        // The insert itself decides whether the e-mail is taken; an earlier lookup could be
        // outdated by a parallel registration. Errors other than a conflict go on to the caller.
        auto rows = db->query(
            "INSERT INTO accounts (email, user_name, display_name, password_hash, created_at) VALUES (?, ?, ?, ?, ?) "
            "RETURNING id",
            {a.email, a.userName, a.displayName, a.passwordHash, nowMs});
        return rows.at(0).integer(0);
    } catch (const ConflictError&) {
        return std::nullopt;
    }
}

std::optional<AccountRow> Store::findAccount(const std::string& email) {
    auto db = pool_.lease();
    auto rows = db->query(std::string(accountColumns) + "WHERE a.email = ?", {email});
    if (rows.empty()) return std::nullopt;
    return accountRow(rows[0]);
}

std::optional<AccountRow> Store::account(std::int64_t accountId) {
    auto db = pool_.lease();
    auto rows = db->query(std::string(accountColumns) + "WHERE a.id = ?", {accountId});
    if (rows.empty()) return std::nullopt;
    return accountRow(rows[0]);
}

void Store::setDisplayName(std::int64_t accountId, const std::string& displayName) {
    auto db = pool_.lease();
    db->query("UPDATE accounts SET display_name = ? WHERE id = ?", {displayName, accountId});
}

void Store::ban(std::int64_t accountId, std::int64_t nowMs) {
    {
        // This lease ends with the block, before removeScore takes its own, so a ban never needs
        // two connections at once.
        auto db = pool_.lease();
        WriteTransaction tx(*db);
        // Selecting from accounts makes an unknown id insert nothing, and a repeated ban keeps its
        // first time.
        db->query("INSERT INTO bans (account_id, banned_at) SELECT id, ? FROM accounts WHERE id = ? "
                  "ON CONFLICT (account_id) DO NOTHING",
                  {nowMs, accountId});
        db->query("DELETE FROM sessions WHERE account_id = ?", {accountId});
        tx.commit();
    }
    removeScore(accountId);
}

std::int64_t Store::claimLoginTry(const std::string& key, std::int64_t nowMs, const Backoff& backoff) {
    auto db = pool_.lease();
    WriteTransaction tx(*db);
    // Makes sure the key has a row, since the locking read below can only lock one that exists.
    db->query("INSERT INTO login_tries (try_key, failures, retry_after, updated_at) VALUES (?, 0, 0, ?) "
              "ON CONFLICT (try_key) DO NOTHING",
              {key, nowMs});
    auto rows = db->query(std::string("SELECT failures, retry_after, updated_at FROM login_tries WHERE try_key = ?") +
                              db->forUpdate(),
                          {key});
    std::int64_t failures = rows.at(0).integer(0);
    const std::int64_t retryAfter = rows[0].integer(1), updated = rows[0].integer(2);
    // A try made too early changes nothing: it neither raises the count nor lengthens the wait.
    if (nowMs < retryAfter) {
        tx.commit();
        return retryAfter;
    }
    if (nowMs - updated > backoff.forgetMs) failures = 0;
    ++failures;
    const std::int64_t wait = waitAfter(failures, backoff);
    // The wait is for the next try, so this one still gets 0. With the defaults, a 7th failure at
    // 10000 stores retry_after 14000.
    db->query("UPDATE login_tries SET failures = ?, retry_after = ?, updated_at = ? WHERE try_key = ?",
              {failures, wait ? nowMs + wait : 0, nowMs, key});
    tx.commit();
    return 0;
}

void Store::clearLoginTries(const std::string& key) {
    auto db = pool_.lease();
    db->query("DELETE FROM login_tries WHERE try_key = ?", {key});
}

void Store::refundLoginTry(const std::string& key) {
    auto db = pool_.lease();
    db->query("UPDATE login_tries SET failures = failures - 1 WHERE try_key = ? AND failures > 0", {key});
}

void Store::addSession(const std::string& tokenHash, std::int64_t accountId, std::int64_t expiresMs, int maxSessions) {
    auto db = pool_.lease();
    WriteTransaction tx(*db);
    db->query("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
              {tokenHash, accountId, expiresMs});
    // Every session lasts as long, so the newest are those that expire last.
    db->query("DELETE FROM sessions WHERE account_id = ? AND (expires_at, token_hash) <= "
              "(SELECT expires_at, token_hash FROM sessions WHERE account_id = ? "
              "ORDER BY expires_at DESC, token_hash DESC LIMIT 1 OFFSET ?)",
              {accountId, accountId, std::int64_t{maxSessions}});
    tx.commit();
}

std::optional<std::int64_t> Store::sessionAccount(const std::string& tokenHash, std::int64_t nowMs) {
    auto db = pool_.lease();
    // The exact opposite of the sweep's condition, so an expired session is refused whether or not
    // it has been swept yet.
    auto rows = db->query("SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?", {tokenHash, nowMs});
    if (rows.empty()) return std::nullopt;
    return rows[0].integer(0);
}

void Store::dropSession(const std::string& tokenHash) {
    auto db = pool_.lease();
    db->query("DELETE FROM sessions WHERE token_hash = ?", {tokenHash});
}

std::int64_t Store::dropSessions(std::int64_t accountId) {
    auto db = pool_.lease();
    return static_cast<std::int64_t>(
        db->query("DELETE FROM sessions WHERE account_id = ? RETURNING account_id", {accountId}).size());
}

void Store::sweep(std::int64_t nowMs, const Backoff& backoff) {
    auto db = pool_.lease();
    db->query("DELETE FROM sessions WHERE expires_at <= ?", {nowMs});
    // A key whose wait still runs is kept, even when maxWaitMs exceeds forgetMs. The age test
    // matches the one in claimLoginTry, so a swept key would have started from zero anyway.
    db->query("DELETE FROM login_tries WHERE updated_at < ? AND retry_after <= ?", {nowMs - backoff.forgetMs, nowMs});
}

}  // namespace backend
