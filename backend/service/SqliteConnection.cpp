// SQLite in WAL mode: readers never wait for the writer, and a commit is one append to the log
// (synchronous=NORMAL: a power cut may lose the last commits, never corrupt the file).
#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "Sql.h"

namespace backend {
namespace {

// One open handle plus the statements prepared on it. SQLITE_OPEN_NOMUTEX leaves out SQLite's own
// locking of the handle, so a connection must be used by one thread at a time.
class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and the reason is read
            // from it before it is closed. The close is done here because the destructor does not
            // run when a constructor throws.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL mode stays with the file, but synchronous and foreign_keys belong to the connection
        // and must be set at each open.
        execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses to close a handle that still has some.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = prepared(sql);
        // A run that ended in fail() left its statement unreset, so the reset comes before binding
        // as well as after the last row. Bindings outlive a reset and are cleared apart.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i + 1);
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                sqlite3_bind_int64(stmt, at, *n);
            } else {
                const std::string& s = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite copy the text, since the cached statement outlives
                // params.
                sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<SqlRow> rows;
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(rc);
            SqlRow row;
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                // The pointer holds only until the next step, so the text is copied.
                // sqlite3_column_text comes before sqlite3_column_bytes, so that the length is
                // that of the converted text: an integer 42 arrives as "42", length 2.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                if (text) row.cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                else row.cells.emplace_back(std::nullopt);
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

    void execScript(std::string_view sql) override {
        char* why = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &why) != SQLITE_OK) {
            std::string message = why ? why : "unknown error";
            sqlite3_free(why);
            throw StoreError("sqlite: " + message);
        }
    }

    void beginWrite() override { execScript("BEGIN IMMEDIATE"); }
    const char* autoIdType() const override { return "INTEGER PRIMARY KEY"; }
    const char* forUpdate() const override { return ""; }

private:
    // Finds a statement by its exact text, or compiles and keeps it. Entries stay until the
    // connection closes, so callers should use a fixed set of texts.
    sqlite3_stmt* prepared(std::string_view sql) {
        std::string key(sql);
        if (auto it = statements_.find(key); it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        statements_.emplace(std::move(key), stmt);
        return stmt;
    }

    [[noreturn]] void fail(int rc) {
        std::string why = std::string("sqlite: ") + sqlite3_errmsg(db_);
        // Only a broken unique or primary key becomes ConflictError; a foreign key or NOT NULL
        // failure stays a plain StoreError.
        if (rc == SQLITE_CONSTRAINT) {
            const int ext = sqlite3_extended_errcode(db_);
            if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) throw ConflictError(why);
        }
        throw StoreError(why);
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

void backupSqlite(const std::string& from, const std::string& to) {
    sqlite3 *src = nullptr, *dst = nullptr;
    // Closing a null handle does nothing, so this serves before either database is open.
    auto fail = [&](const std::string& why) {
        sqlite3_close(src);
        sqlite3_close(dst);
        throw StoreError(why);
    };
    if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("cannot open " + from);
    if (sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail("cannot write " + to);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) fail(std::string("backup: ") + sqlite3_errmsg(dst));
    // Small steps, so the writers of the live store wait a moment at most.
    int rc;
    while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(5);
    // Finishing releases the backup's hold on both handles, so it comes before they are closed, on
    // success and failure alike.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fail(std::string("backup: ") + sqlite3_errmsg(dst));
    sqlite3_close(src);
    sqlite3_close(dst);
}

}  // namespace backend
