/*
 * Queues database work on a thread the helper owns and hands the results back to the awaiting
 * coroutine. Each operation moves its SQL and values into a closure, wraps it in a DatabaseCall
 * with a job kind (read, single write or write transaction) and awaits it, so the connection is
 * used only inside those closures. Inserts take their column list from the keys of a JSON object,
 * checking the names before they enter the SQL text. A queue hold pauses the same thread for as
 * long as the hold lives.
 */
#include "database_helper.h"

#include "logging.h"
#include "platform/data_folder.h"
#include "sql/database_thread.h"

#include <QDir>

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>

namespace brimvale {

namespace {

using Kind = DatabaseJob::Kind;

// Table and column names cannot be bound, so only plain names are accepted.
bool isPlainName(const std::string &name) {
    // An empty name and one that starts with a digit are refused: "order_id" passes, "2nd" does
    // not.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        return false;
    for (const char c : name) {
        // The cast matters because isalnum is undefined for negative char values, which bytes
        // above 127 can be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

void requirePlainName(const std::string &name) {
    if (!isPlainName(name))
        throw DatabaseError(SQLITE_MISUSE, "not a plain table or column name: \"" + name + "\"", {});
}


} // namespace

QString DatabaseHelper::processFilePath() {
    const QString folder = DataFolder::path();
    // An empty folder would otherwise give a relative "app.db", created wherever the process
    // happens to run.
    if (folder.isEmpty())
        throw std::logic_error("the data folder is not decided yet; the database cannot be opened");
    return QDir(folder).filePath(QStringLiteral("app.db"));
}

DatabaseHelper::DatabaseHelper(const QString &filePath) {
    // The category outlives a helper kept in a static, which may log at exit.
    (void)lcDb();
    m_thread = std::make_unique<DatabaseThread>(filePath.toStdString());
}

// Defined here because the header only forward-declares DatabaseThread, and destroying the
// unique_ptr needs the complete type.
DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::filePath() const {
    return QString::fromStdString(m_thread->path());
}

QCoro::Task<std::vector<SqlRow>> DatabaseHelper::select(std::string sql, SqlArgs args) {
    DatabaseCall<std::vector<SqlRow>> call(
        *m_thread, Kind::Read, [sql = std::move(sql), args = std::move(args)](SqliteConnection &db) {
            return db.select(sql, args);
        });
    co_return co_await std::move(call);
}

QCoro::Task<nlohmann::ordered_json>
DatabaseHelper::runOnConnection(std::function<nlohmann::ordered_json(SqliteConnection &)> work, bool write) {
    // Without `write` the work is queued as a read, so work that changes rows must pass true.
    DatabaseCall<nlohmann::ordered_json> call(*m_thread, write ? Kind::WriteTransaction : Kind::Read,
                                              std::move(work));
    co_return co_await std::move(call);
}

QCoro::Task<qint64> DatabaseHelper::execute(std::string sql, SqlArgs args) {
    DatabaseCall<qint64> call(*m_thread, Kind::Write,
                              [sql = std::move(sql), args = std::move(args)](SqliteConnection &db) {
                                  return db.execute(sql, args);
                              });
    co_return co_await std::move(call);
}

namespace {

/// The INSERT statement of `row` into `table` and its arguments (the row's
/// values are moved out).
std::pair<std::string, SqlArgs> insertStatement(const std::string &table, SqlRow &row, bool orReplace) {
    requirePlainName(table);
    if (!row.is_object())
        throw DatabaseError(SQLITE_MISUSE, "a row must be a JSON object", {});
    std::string sql = orReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ";
    sql += table;
    SqlArgs args;
    args.reserve(row.size());
    // SQLite does not accept an empty column list, so a row without keys needs this form of the
    // statement.
    if (row.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string columns;
        std::string marks;
        for (auto it = row.begin(); it != row.end(); ++it) {
            requirePlainName(it.key());
            // `args` grows at the end of each pass, so it is empty only for the first column,
            // which gets no comma. {"id": 1, "name": "Tea"} for products gives "INSERT INTO
            // products (id, name) VALUES (?, ?)" with the arguments 1 and "Tea".
            if (!args.empty()) {
                columns += ", ";
                marks += ", ";
            }
            columns += it.key();
            marks += '?';
            args.push_back(std::move(it.value()));
        }
        sql += " (" + columns + ") VALUES (" + marks + ")";
    }
    return {std::move(sql), std::move(args)};
}

} // namespace

QCoro::Task<std::vector<std::string>> DatabaseHelper::insertRows(std::string table, std::vector<SqlRow> rows,
                                                                 bool orReplace) {
    // Checked before queuing, so that a bad table name fails the whole call at once instead of
    // being reported again for each row.
    requirePlainName(table);
    DatabaseCall<std::vector<std::string>> call(
        *m_thread, Kind::WriteTransaction,
        [table = std::move(table), rows = std::move(rows), orReplace](SqliteConnection &db) mutable {
            std::vector<std::string> errors(rows.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                // The savepoint gives each row its own undo point inside the shared transaction.
                // It must be released on both paths, or savepoints would pile up from row to row.
                db.execute("SAVEPOINT row");
                try {
                    auto [sql, args] = insertStatement(table, rows[i], orReplace);
                    db.insert(sql, args);
                    db.execute("RELEASE row");
                    continue;
                } catch (const std::exception &e) {
                    errors[i] = e.what();
                }
                // Only this row is undone; a failure that ended the whole
                // transaction fails the call.
                db.execute("ROLLBACK TO row");
                // ROLLBACK TO undoes the row but leaves the savepoint open, so it still has to be
                // released.
                db.execute("RELEASE row");
                // An empty entry means the row was stored, so an exception without a message needs
                // a text of its own.
                if (errors[i].empty())
                    errors[i] = "not stored";
            }
            return errors;
        });
    co_return co_await std::move(call);
}

QCoro::Task<qint64> DatabaseHelper::insertRow(std::string table, SqlRow row, bool orReplace) {
    // The statement is built before anything is queued, so a bad name or a row that is not an
    // object throws without reaching the database thread.
    auto [sql, args] = insertStatement(table, row, orReplace);
    DatabaseCall<qint64> call(*m_thread, Kind::Write,
                              [sql = std::move(sql), args = std::move(args)](SqliteConnection &db) {
                                  return db.insert(sql, args);
                              });
    co_return co_await std::move(call);
}

DatabaseHelper::QueueHold::QueueHold(DatabaseThread &thread)
    : m_thread(thread) {
    // Paired with release() in the destructor. The hold keeps only a reference to the thread, so
    // it must be destroyed before the helper; awaiting an operation while holding the queue would
    // wait for work that cannot start.
    m_thread.hold();
}

DatabaseHelper::QueueHold::~QueueHold() {
    m_thread.release();
}

std::unique_ptr<DatabaseHelper::QueueHold> DatabaseHelper::holdQueue() {
    return std::make_unique<QueueHold>(*m_thread);
}

} // namespace brimvale
