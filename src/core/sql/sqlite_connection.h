#pragma once

#include <nlohmann/json.hpp>

#include <QtGlobal>

#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brimvale {

/// One row of a select: column name → value, in column order. INTEGER columns
/// give JSON integers, REAL columns reals, TEXT (and BLOB) columns strings and
/// NULL gives null.
using SqlRow = nlohmann::ordered_json;
/// Values bound to the "?" placeholders of a statement, in order: null,
/// booleans (as 0/1), integers, reals and strings.
using SqlArgs = std::vector<nlohmann::ordered_json>;

/// An open SQLite file. Not thread-safe: the database thread is its only user.
/// Prepared statements are kept and reused by statement text.
class SqliteConnection final {
public:
    /// Opens (creating when missing) the file read-write. Throws DatabaseError.
    explicit SqliteConnection(const std::string &path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    [[nodiscard]] std::vector<SqlRow> select(const std::string &sql, const SqlArgs &args = {});
    /// Runs a statement to its end; returns the number of rows it changed.
    qint64 execute(const std::string &sql, const SqlArgs &args = {});
    /// Runs an INSERT; returns the row id of the inserted row.
    qint64 insert(const std::string &sql, const SqlArgs &args = {});
    /// Runs argument-free statement text (pragmas, transaction control).
    void exec(const std::string &sql);

    [[nodiscard]] bool inTransaction() const;
    /// Ends an open transaction without its changes; never throws.
    void rollbackQuietly() noexcept;

private:
    sqlite3_stmt *prepare(const std::string &sql);
    void bind(sqlite3_stmt *statement, const std::string &sql, const SqlArgs &args);
    void stepToEnd(sqlite3_stmt *statement, const std::string &sql);
    [[noreturn]] void fail(int code, const std::string &sql) const;

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
};

} // namespace brimvale
