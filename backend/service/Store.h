#pragma once
// What the service keeps: accounts, login sessions, each player's "score" and the leaderboard's
// counting tree, on SQLite or PostgreSQL through the same statements. Every call leases its own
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
    std::int64_t failedLogins = 0;
    std::int64_t retryAfterMs = 0;   // no login checked before this time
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

    // Accounts and sessions (times in milliseconds since the epoch)
    std::optional<std::int64_t> createAccount(const NewAccount& a, std::int64_t nowMs);   // none: e-mail taken
    std::optional<AccountRow> findAccount(const std::string& email);
    void setLoginFailures(std::int64_t accountId, std::int64_t failed, std::int64_t retryAfterMs);
    void addSession(const std::string& tokenHash, std::int64_t accountId, std::int64_t expiresMs);
    std::optional<std::int64_t> sessionAccount(const std::string& tokenHash, std::int64_t nowMs);
    void dropExpiredSessions(std::int64_t nowMs);

    // The score and the board
    std::optional<std::int64_t> score(std::int64_t accountId);
    void setScore(std::int64_t accountId, std::int64_t value, std::int64_t nowMs);
    std::vector<BoardEntry> top(std::int64_t start, int max);             // from a 0-based offset in board order
    std::vector<BoardEntry> around(std::int64_t accountId, int max);      // centred on the player; empty without a score

    /// Many accounts with their scores in one transaction (loading a test crowd); returns their ids.
    std::vector<std::int64_t> importPlayers(const std::vector<std::pair<NewAccount, std::int64_t>>& players,
                                            std::int64_t nowMs);

private:
    ConnectionPool& pool_;
};

}  // namespace backend
