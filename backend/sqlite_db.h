#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace brimvale::backend {

/// A failure of the back-end's own store (open, statement, constraint).
class StoreError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement;

/// One SQLite connection, closed with the object. Used from one thread only.
class SqliteDb final {
public:
    /// Opens (creating when missing) the file at `path`. Throws StoreError.
    explicit SqliteDb(const QString &path);
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    /// Runs one or more statements that take no arguments.
    void exec(const char *sql);
    [[nodiscard]] Statement prepare(const char *sql);
    [[nodiscard]] qint64 lastInsertId() const;
    /// Rows changed by the last INSERT, UPDATE or DELETE.
    [[nodiscard]] int changes() const;

private:
    sqlite3 *m_db = nullptr;
};

/// A prepared statement. Arguments are bound by their 1-based index.
class Statement final {
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const QByteArray &blob);
    Statement &bindNull(int index);
    template <typename T> Statement &bind(int index, const std::optional<T> &value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    /// Advances to the next row: true when one is there, false when done.
    bool step();
    /// Steps until the statement is done (for statements without rows).
    void run();
    /// Makes the statement ready to run again with new arguments.
    void reset();

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] QByteArray blob(int column) const;
    [[nodiscard]] std::optional<qint64> optInteger(int column) const;
    [[nodiscard]] std::optional<double> optReal(int column) const;
    [[nodiscard]] std::optional<QString> optText(int column) const;

private:
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

/// BEGIN at construction; ROLLBACK at destruction unless commit() ran.
class Transaction final {
public:
    explicit Transaction(SqliteDb &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    SqliteDb &m_db;
    bool m_done = false;
};

} // namespace brimvale::backend
