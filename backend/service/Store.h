#pragma once
// What the service keeps: accounts, login sessions, bans, login counts, each player's "score" and
// the leaderboard's counting tree, on SQLite or PostgreSQL through the same statements. The board
// lives in Store.cpp, the accounts in StoreAccounts.cpp. Every call leases its own
// connection, so the store may be used by many threads at once.
//
/// Board order: higher score first; equal scores in the order they were reached, then by account.
/// Places are shared by equal scores (100, 90, 90, 80 are places 0, 1, 1, 3), so a player's place
/// is the number of players with a higher score: the counting tree answers it in 32 row reads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ConnectionPool.h"

namespace backend {

struct NewAccount {
    std::string email, userName, displayName, passwordHash;
};

struct AccountRow {
    std::int64_t id = 0;
    std::string passwordHash;
    std::int64_t createdMs = 0;
    bool banned = false;
};

/// How a run of failed logins on one key (an account, an address) is slowed: the first `free`
/// tries pass, then each try doubles the wait before the next, up to `maxWaitMs`; a key left
/// alone for `forgetMs` starts afresh.
struct Backoff {
    std::int64_t free = 5;
    std::int64_t maxWaitMs = 300'000;
    std::int64_t forgetMs = 3'600'000;
};

struct BoardEntry {
    std::int64_t position = 0;   // 0-based place
    std::string displayName;
    std::int64_t value = 0;
};

class Store {
public:
    explicit Store(ConnectionPool& pool) : pool_(pool) {}
    void createSchema();   // idempotent
    void ping();           // throws StoreError when the store does not answer

    // Accounts and sessions (times in milliseconds since the epoch)
    std::optional<std::int64_t> createAccount(const NewAccount& a, std::int64_t nowMs);   // none: e-mail taken
    std::optional<AccountRow> findAccount(const std::string& email);
    std::optional<AccountRow> account(std::int64_t accountId);
    void setDisplayName(std::int64_t accountId, const std::string& displayName);
    /// Bans the account: its sessions and its score go, and it logs in no more.
    void ban(std::int64_t accountId, std::int64_t nowMs);

    /// Takes one login try on `key` at once, counted as a failure until clearLoginTries or
    /// refundLoginTry says otherwise: in one transaction, so parallel tries on a key are counted
    /// one by one. Returns 0 when the try may go on, else when the next one may (ms since the epoch).
    std::int64_t claimLoginTry(const std::string& key, std::int64_t nowMs, const Backoff& backoff);
    void clearLoginTries(const std::string& key);
    void refundLoginTry(const std::string& key);

    /// A new session; the account keeps its `maxSessions` newest, the older are dropped.
    void addSession(const std::string& tokenHash, std::int64_t accountId, std::int64_t expiresMs, int maxSessions);
    std::optional<std::int64_t> sessionAccount(const std::string& tokenHash, std::int64_t nowMs);
    void dropSession(const std::string& tokenHash);
    std::int64_t dropSessions(std::int64_t accountId);   // how many there were
    /// Expired sessions, and login counts forgotten by now.
    void sweep(std::int64_t nowMs, const Backoff& backoff);

    // The score and the board
    std::optional<std::int64_t> score(std::int64_t accountId);
    void setScore(std::int64_t accountId, std::int64_t value, std::int64_t nowMs);
    /// setScore when `value` beats the stored score or there is none; false when it kept the old.
    bool raiseScore(std::int64_t accountId, std::int64_t value, std::int64_t nowMs);
    bool removeScore(std::int64_t accountId);   // false when there was none
    std::vector<BoardEntry> top(std::int64_t start, int max);             // from a 0-based offset in board order
    std::vector<BoardEntry> around(std::int64_t accountId, int max);      // centred on the player; empty without a score

    /// Many accounts with their scores in one transaction (loading a test crowd); returns their ids.
    std::vector<std::int64_t> importPlayers(const std::vector<std::pair<NewAccount, std::int64_t>>& players,
                                            std::int64_t nowMs);

private:
    enum class Write { Always, OnlyHigher };
    bool writeScore(std::int64_t accountId, std::optional<std::int64_t> value, std::int64_t nowMs, Write when);

    ConnectionPool& pool_;
};

}  // namespace backend
