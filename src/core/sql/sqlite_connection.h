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

/// What became of a watched table on this connection since it was first
/// watched: rows changed or removed in place (an update, a delete, an insert
/// that replaced an existing row) and the highest row id seen. Appends only
/// raise the highest row id.
struct TableChanges {
    quint64 rewrites = 0;
    qint64 highestRowid = 0;
    friend bool operator==(const TableChanges &, const TableChanges &) = default;
};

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

    /// The changes of `table` (a plain table name of this program's, never
    /// outside input) made on this connection; its first call starts the
    /// watch. Changes made by other connections show in dataVersion().
    [[nodiscard]] TableChanges changesOf(const std::string &table);
    /// Changes whenever another connection committed to the file (PRAGMA
    /// data_version); this connection's own commits leave it.
    [[nodiscard]] qint64 dataVersion();

    [[nodiscard]] bool inTransaction() const;
    /// Ends an open transaction without its changes; never throws.
    void rollbackQuietly() noexcept;

private:
    sqlite3_stmt *prepare(const std::string &sql);
    void bind(sqlite3_stmt *statement, const std::string &sql, const SqlArgs &args);
    void stepToEnd(sqlite3_stmt *statement, const std::string &sql);
    [[noreturn]] void fail(int code, const std::string &sql) const;
    void finalizeStatements();
    static void onRowChanged(void *self, int operation, const char *database, const char *table,
                             long long rowid);
    static int authorize(void *self, int action, const char *first, const char *, const char *, const char *);

    struct Watched {
        std::string table;
        TableChanges changes;
    };

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
    // A handful of tables at most: a list is quicker than a map per row.
    std::vector<Watched> m_watched;
};

} // namespace brimvale
