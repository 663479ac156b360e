/*
 * Keeps players' scores in SQL and answers who stands where on the leaderboard. The scores table
 * holds the rows in board order, while rank_tree holds player counts per node, so a place or a
 * distant offset is found from a few nodes instead of by counting rows. Score changes and imports
 * update both tables in one write transaction, because the places are right only while the two
 * agree. The reads combine them: the tree gives places and starting points, the scores index gives
 * the neighbouring rows. Methods lease a connection from the pool for their own duration, and the
 * tables must have been made by createSchema first.
 */
#include "Store.h"

#include <algorithm>
#include <map>

#include "RankTree.h"

namespace backend {
namespace {

// Safe to run on a database that already has these tables, but IF NOT EXISTS also means that a
// column added to this text does not reach an existing table. The accounts table comes first
// because others refer to it. The scores_board index follows the board's order: higher value, then
// earlier reached, then lower account id.
std::string schema(const SqlConnection& db) {
    return std::string("CREATE TABLE IF NOT EXISTS accounts (id ") + db.autoIdType() +
           ", email TEXT NOT NULL UNIQUE, user_name TEXT NOT NULL, display_name TEXT NOT NULL,"
           " password_hash TEXT NOT NULL, failed_logins BIGINT NOT NULL DEFAULT 0,"
           " retry_after BIGINT NOT NULL DEFAULT 0, created_at BIGINT NOT NULL);"
           "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY,"
           " account_id BIGINT NOT NULL REFERENCES accounts(id), expires_at BIGINT NOT NULL);"
           "CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);"
           "CREATE TABLE IF NOT EXISTS scores (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
           " value BIGINT NOT NULL, reached BIGINT NOT NULL);"
           "CREATE INDEX IF NOT EXISTS scores_board ON scores(value DESC, reached, account_id);"
           "CREATE TABLE IF NOT EXISTS rank_tree (node BIGINT PRIMARY KEY, players BIGINT NOT NULL);"
           // Added later, as tables of their own, so a file made before them opens as it is.
           "CREATE TABLE IF NOT EXISTS bans (account_id BIGINT PRIMARY KEY REFERENCES accounts(id),"
           " banned_at BIGINT NOT NULL);"
           "CREATE TABLE IF NOT EXISTS login_tries (try_key TEXT PRIMARY KEY, failures BIGINT NOT NULL,"
           " retry_after BIGINT NOT NULL, updated_at BIGINT NOT NULL);"
           "CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id, expires_at);";
}

// Board rows: display name, value, reached, account.
constexpr const char* boardColumns =
    "SELECT a.display_name, s.value, s.reached, s.account_id FROM scores s JOIN accounts a ON a.id = s.account_id ";

// The number of placeholders is fixed at maxPath, whatever the score, so the text stays the same
// and one prepared statement serves them all. COALESCE turns the NULL that SUM gives for no rows
// into 0.
std::string countAboveSql() {
    std::string sql = "SELECT COALESCE(SUM(players), 0) FROM rank_tree WHERE node IN (";
    for (int i = 0; i < RankTree::maxPath; ++i) sql += i ? ",?" : "?";
    return sql + ")";
}

/// Players with a higher score than `value`: the player's 0-based place.
std::int64_t countAbove(SqlConnection& db, std::int64_t value) {
    static const std::string sql = countAboveSql();
    // The resize below pads a short list but would also cut a long one, so maxPath must be at
    // least the longest list nodesAbove can give.
    std::vector<SqlValue> nodes;
    for (std::int64_t n : RankTree::nodesAbove(value)) nodes.emplace_back(n);
    nodes.resize(RankTree::maxPath, SqlValue(std::int64_t{0}));   // node 0 does not exist
    return db.query(sql, nodes).at(0).integer(0);
}

// above + tiesBefore is the offset that was asked for. With scores 50, 40, 40, 30, offset 2 gives
// value 40, above 1, tiesBefore 1.
struct Offset {
    std::int64_t value;        // the score found at the offset
    std::int64_t above;        // players with a higher score
    std::int64_t tiesBefore;   // players with this score ahead of the offset
};

/// Which score stands at a 0-based board offset: a descent of the counting tree, one node a level.
std::optional<Offset> scoreAtOffset(SqlConnection& db, std::int64_t offset) {
    // Positions in the tree run from the highest score down, and pos ends as the last one whose
    // running count still fits within the offset. Take treeSize 8, maxScore 7 and scores 6, 6, 3.
    // For offset 2, node 8 counts 3 and is too many, node 4 counts 2 and is passed, and nodes 6
    // and 5 count 1 each with nothing left. So pos is 4, the score 7 - 4 = 3, with 2 players
    // above. The halving steps need treeSize to be a power of two.
    std::int64_t pos = 0, rest = offset;
    for (std::int64_t step = RankTree::treeSize; step > 0; step >>= 1) {
        const std::int64_t n = pos + step;
        // Once the whole tree has been passed, the smaller steps would point beyond its end.
        if (n > RankTree::treeSize) continue;
        auto rows = db.query("SELECT players FROM rank_tree WHERE node = ?", {n});
        // Nodes get a row when a score first touches them, so a missing one counts nobody.
        const std::int64_t c = rows.empty() ? 0 : rows[0].integer(0);
        // Equal counts are passed too: c players fill offsets 0 to c - 1, so offset c belongs to
        // the next score.
        if (c <= rest) {
            pos = n;
            rest -= c;
        }
    }
    if (pos >= RankTree::treeSize) return std::nullopt;   // beyond the last player
    return Offset{RankTree::maxScore - pos, offset - rest, rest};
}

// Reads cells by their order in boardColumns, so the two must change together.
BoardEntry entry(const SqlRow& r, std::int64_t position) { return {position, r.text(0), r.integer(1)}; }

}  // namespace

void Store::createSchema() {
    auto db = pool_.lease();
    db->execScript(schema(*db));
}

void Store::ping() {
    auto db = pool_.lease();
    db->query("SELECT 1");
}

std::optional<std::int64_t> Store::score(std::int64_t accountId) {
    auto db = pool_.lease();
    auto rows = db->query("SELECT value FROM scores WHERE account_id = ?", {accountId});
    // No row means no score yet, which callers can tell apart from a score of 0.
    if (rows.empty()) return std::nullopt;
    return rows[0].integer(0);
}

// Can lower a score as well as raise it.
void Store::setScore(std::int64_t accountId, std::int64_t value, std::int64_t nowMs) {
    writeScore(accountId, value, nowMs, Write::Always);
}

// True only when the score was written; an equal or lower value changes nothing.
bool Store::raiseScore(std::int64_t accountId, std::int64_t value, std::int64_t nowMs) {
    return writeScore(accountId, value, nowMs, Write::OnlyHigher);
}

// False when there was no score to remove. The time 0 is not stored, since this path only deletes.
bool Store::removeScore(std::int64_t accountId) { return writeScore(accountId, std::nullopt, 0, Write::Always); }

/// The score row and the counting tree in one transaction; no value removes the score.
bool Store::writeScore(std::int64_t accountId, std::optional<std::int64_t> value, std::int64_t nowMs, Write when) {
    // The lease is declared before the transaction and so destroyed after it: on an exception the
    // rollback runs before the connection is given up.
    auto db = pool_.lease();
    WriteTransaction tx(*db);
    // The account row is the lock that keeps two sessions of one player from racing.
    db->query(std::string("SELECT id FROM accounts WHERE id = ?") + db->forUpdate(), {accountId});
    auto old = db->query("SELECT value FROM scores WHERE account_id = ?", {accountId});
    const std::optional<std::int64_t> was = old.empty() ? std::nullopt : std::optional(old[0].integer(0));
    // An unchanged score keeps its old reached time, and with it its place among ties; two empty
    // values also count as unchanged. With 120 stored, OnlyHigher turns away 90 and 120, while
    // Always writes 90.
    const bool keep = was == value || (when == Write::OnlyHigher && was && value && *was >= *value);
    if (keep) {
        tx.commit();
        return false;
    }
    // The old score's path is taken out and the new one's added in a single map, so a node on both
    // paths is written once.
    std::map<std::int64_t, std::int64_t> changes;
    if (was) RankTree::addPath(changes, *was, -1);
    if (value) {
        RankTree::addPath(changes, *value, +1);
        // A changed score takes the new reached time, which places the player behind those who got
        // to that score earlier.
        db->query("INSERT INTO scores (account_id, value, reached) VALUES (?, ?, ?) "
                  "ON CONFLICT (account_id) DO UPDATE SET value = excluded.value, reached = excluded.reached",
                  {accountId, *value, nowMs});
    } else {
        db->query("DELETE FROM scores WHERE account_id = ?", {accountId});
    }
    // Nodes in ascending order: concurrent writers lock them in one order and never deadlock.
    for (const auto& [node, delta] : changes)
        db->query("INSERT INTO rank_tree (node, players) VALUES (?, ?) "
                  "ON CONFLICT (node) DO UPDATE SET players = rank_tree.players + excluded.players",
                  {node, delta});
    tx.commit();
    return true;
}

std::vector<std::int64_t> Store::importPlayers(const std::vector<std::pair<NewAccount, std::int64_t>>& players,
                                              std::int64_t nowMs) {
    // The whole batch is one transaction, so a single e-mail that is taken undoes every player in
    // it. The ids come back in the order of the input.
    auto db = pool_.lease();
    WriteTransaction tx(*db);
    std::vector<std::int64_t> ids;
    // Changes are summed over the batch and written at the end, one write per node instead of one
    // path per player. The accounts are new, so there is no old score to take out.
    std::map<std::int64_t, std::int64_t> changes;
    for (const auto& [a, value] : players) {
        auto rows = db->query(
            "INSERT INTO accounts (email, user_name, display_name, password_hash, created_at) VALUES (?, ?, ?, ?, ?) "
            "RETURNING id",
            {a.email, a.userName, a.displayName, a.passwordHash, nowMs});
        ids.push_back(rows.at(0).integer(0));
        db->query("INSERT INTO scores (account_id, value, reached) VALUES (?, ?, ?)", {ids.back(), value, nowMs});
        RankTree::addPath(changes, value, +1);
    }
    for (const auto& [node, delta] : changes)
        db->query("INSERT INTO rank_tree (node, players) VALUES (?, ?) "
                  "ON CONFLICT (node) DO UPDATE SET players = rank_tree.players + excluded.players",
                  {node, delta});
    tx.commit();
    return ids;
}

std::vector<BoardEntry> Store::top(std::int64_t start, int max) {
    auto db = pool_.lease();
    std::vector<SqlRow> rows;
    std::int64_t firstPlace = 0;
    // The first page needs no descent of the tree: the index already starts at the best score,
    // whose place is 0.
    if (start == 0) {
        rows = db->query(std::string(boardColumns) + "ORDER BY s.value DESC, s.reached, s.account_id LIMIT ?",
                         {std::int64_t{max}});
    } else {
        auto at = scoreAtOffset(*db, start);
        if (!at) return {};
        // The first row may stand in the middle of a tie, so its place is where that tie begins,
        // not start.
        firstPlace = at->above;
        rows = db->query(std::string(boardColumns) + "WHERE s.value = ? ORDER BY s.reached, s.account_id LIMIT ? OFFSET ?",
                         {at->value, std::int64_t{max}, at->tiesBefore});
        // Lower scores are fetched only when the ties from this offset on do not fill the page.
        if (static_cast<int>(rows.size()) < max) {
            auto below = db->query(std::string(boardColumns) +
                                       "WHERE s.value < ? ORDER BY s.value DESC, s.reached, s.account_id LIMIT ?",
                                   {at->value, static_cast<std::int64_t>(max - static_cast<int>(rows.size()))});
            rows.insert(rows.end(), below.begin(), below.end());
        }
    }
    std::vector<BoardEntry> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Ties share the place of the first among them, and the next lower score takes its own
        // offset. With 50, 40, 40, 30 and start 2, the rows are the second 40 at place 1 and 30 at
        // 2 + 1 = 3.
        const std::int64_t place = i == 0 ? firstPlace
                                   : rows[i].integer(1) == out.back().value ? out.back().position
                                                                            : start + static_cast<std::int64_t>(i);
        out.push_back(entry(rows[i], place));
    }
    return out;
}

std::vector<BoardEntry> Store::around(std::int64_t accountId, int max) {
    auto db = pool_.lease();
    auto me = db->query(std::string(boardColumns) + "WHERE s.account_id = ?", {accountId});
    // A player without a score has no surroundings, so the answer is empty.
    if (me.empty()) return {};
    const std::int64_t v = me[0].integer(1), reached = me[0].integer(2);
    // max counts the player too, leaving k for the others. With max 1 both sides are limited to 0
    // rows and only the player is returned.
    const std::int64_t k = max - 1;
    // Nearest first on both sides: equal scores ahead of and behind the player, then the rest.
    auto above = db->query(std::string(boardColumns) +
                               "WHERE s.value = ? AND (s.reached, s.account_id) < (?, ?) "
                               "ORDER BY s.reached DESC, s.account_id DESC LIMIT ?",
                           {v, reached, accountId, k});
    // Each side is read up to the full k, because it may have to fill in for the other. The order
    // here is the board's reversed, so the list goes on from nearest to farthest.
    if (static_cast<std::int64_t>(above.size()) < k) {
        auto more = db->query(std::string(boardColumns) +
                                  "WHERE s.value > ? ORDER BY s.value, s.reached DESC, s.account_id DESC LIMIT ?",
                              {v, k - static_cast<std::int64_t>(above.size())});
        above.insert(above.end(), more.begin(), more.end());
    }
    auto below = db->query(std::string(boardColumns) +
                               "WHERE s.value = ? AND (s.reached, s.account_id) > (?, ?) "
                               "ORDER BY s.reached, s.account_id LIMIT ?",
                           {v, reached, accountId, k});
    if (static_cast<std::int64_t>(below.size()) < k) {
        auto more = db->query(std::string(boardColumns) +
                                  "WHERE s.value < ? ORDER BY s.value DESC, s.reached, s.account_id LIMIT ?",
                              {v, k - static_cast<std::int64_t>(below.size())});
        below.insert(below.end(), more.begin(), more.end());
    }
    // Half above, the rest below; a side that runs short leaves its share to the other.
    std::int64_t wantAbove = std::min<std::int64_t>(k / 2, static_cast<std::int64_t>(above.size()));
    // With k = 8, 8 rows above and 2 below, the first share above is 4, below takes min(4, 2) = 2,
    // and the next line lifts above to min(6, 8) = 6, 8 in all. An odd k gives the extra row to
    // below.
    const std::int64_t wantBelow = std::min<std::int64_t>(k - wantAbove, static_cast<std::int64_t>(below.size()));
    wantAbove = std::min<std::int64_t>(k - wantBelow, static_cast<std::int64_t>(above.size()));

    // The last wantAbove items of the reversed list are the nearest ones, now farthest first as on
    // the board. Nearest-first A, B, C with wantAbove 2 gives B, A.
    std::vector<SqlRow> rows(above.rend() - wantAbove, above.rend());
    rows.push_back(me[0]);
    rows.insert(rows.end(), below.begin(), below.begin() + wantBelow);
    std::map<std::int64_t, std::int64_t> places;   // value -> place, one tree read per distinct score
    std::vector<BoardEntry> out;
    for (const auto& r : rows) {
        const std::int64_t value = r.integer(1);
        auto it = places.find(value);
        // The place counts only higher scores, so tied players get the same one, numbered from 0
        // as in top().
        if (it == places.end()) it = places.emplace(value, countAbove(*db, value)).first;
        out.push_back(entry(r, it->second));
    }
    return out;
}

}  // namespace backend
