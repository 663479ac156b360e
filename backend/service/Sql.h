#pragma once
// One connection to the store's database, the same surface for SQLite and PostgreSQL:
//
//   auto rows = db.query("SELECT value FROM scores WHERE account_id = ?", {accountId});
//   std::int64_t v = rows.at(0).integer(0);
//
/// Statements are written once, with `?` placeholders, in the SQL both databases speak; each
/// connection prepares a statement the first time it sees its text and reuses it after. Values
/// are always bound, never pasted into the text.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend {

/// The database failed or refused a statement; what() names the database's reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A unique or primary key would be broken (an e-mail that is taken).
class ConflictError : public StoreError {
public:
    using StoreError::StoreError;
};

using SqlValue = std::variant<std::int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> cells;   // text form of each column; none for NULL
    std::int64_t integer(std::size_t column) const;  // 0 for NULL
    const std::string& text(std::size_t column) const;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual void execScript(std::string_view sql) = 0;   // several statements, no parameters

    // Transactions. beginWrite takes the write lock up front (SQLite's IMMEDIATE), so two writers
    // never deadlock on an upgrade.
    virtual void beginWrite() = 0;
    void commit() { execScript("COMMIT"); }
    void rollback() { execScript("ROLLBACK"); }

    /// The column type of an auto-numbered primary key in this dialect.
    virtual const char* autoIdType() const = 0;
    /// " FOR UPDATE" where rows can be locked one by one; SQLite locks the whole file instead.
    virtual const char* forUpdate() const = 0;
};

/// Opens connections to one database: a SQLite file path, or a PostgreSQL URL.
using ConnectionFactory = std::unique_ptr<SqlConnection> (*)(const std::string& where);
std::unique_ptr<SqlConnection> openSqlite(const std::string& path);
std::unique_ptr<SqlConnection> openPostgres(const std::string& url);
/// A consistent copy of a SQLite store into `to` (SQLite's online backup) while others use it.
void backupSqlite(const std::string& from, const std::string& to);

/// Commits at commit(), rolls back if left before it (an exception on the way).
class WriteTransaction {
public:
    explicit WriteTransaction(SqlConnection& db) : db_(db) { db_.beginWrite(); }
    ~WriteTransaction() {
        if (!done_) {
            try {
                db_.rollback();
            } catch (const StoreError&) {   // the connection is gone; nothing to undo
            }
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit() {
        db_.commit();
        done_ = true;
    }

private:
    SqlConnection& db_;
    bool done_ = false;
};

}  // namespace backend
