/*
 * Wraps an SQLite connection, its prepared statements and transactions in objects that release
 * them on destruction. Failed opens, binds, steps and commands surface as StoreError with SQLite's
 * own message. A statement is prepared, bound, stepped and read, and needs a reset before it is
 * bound again. Statements and transactions refer to the connection without owning it, so they must
 * be gone before it closes.
 */
#include "sqlite_db.h"

#include <sqlite3.h>

#include <string>

namespace brimvale::backend {

namespace {
std::string describe(sqlite3 *db, const char *what) {
    // SQLite leaves the handle null when it can't allocate one, hence the fallback text.
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}
} // namespace

SqliteDb::SqliteDb(const QString &path) {
    const QByteArray file = path.toUtf8();
    const int rc =
        sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. The close is
        // needed here because a throwing constructor skips the destructor.
        const std::string message = describe(m_db, "cannot open the store");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(message);
    }
    // A locked database is retried for up to five seconds before a call fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteDb::~SqliteDb() {
    sqlite3_close(m_db);
}

void SqliteDb::exec(const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string("statement failed: ") + (error ? error : "unknown error");
        // SQLite allocated this text, so it is freed once copied.
        sqlite3_free(error);
        throw StoreError(message);
    }
}

Statement SqliteDb::prepare(const char *sql) {
    return Statement(m_db, sql);
}

qint64 SqliteDb::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteDb::changes() const {
    return sqlite3_changes(m_db);
}

Statement::Statement(sqlite3 *db, const char *sql)
    : m_db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail("cannot prepare a statement");
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt) {
    // Leaves one owner; finalizing the null handle of the moved-from object does nothing.
    other.m_stmt = nullptr;
}

void Statement::fail(const char *what) const {
    throw StoreError(describe(m_db, what));
}

// Parameters count from 1, result columns from 0.
Statement &Statement::bind(int index, qint64 value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail("cannot bind an integer");
    return *this;
}

Statement &Statement::bind(int index, double value) {
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail("cannot bind a real");
    return *this;
}

Statement &Statement::bind(int index, const QString &value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLite must copy the text, as `utf8` ends with this call. A null QString binds as an empty
    // text, so use bindNull for NULL.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("cannot bind a text");
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob) {
    if (sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("cannot bind a blob");
    return *this;
}

Statement &Statement::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail("cannot bind null");
    return *this;
}

// True means a row is ready to read until the next step or reset; false means the statement has
// finished.
bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail("statement failed");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    // A reset alone keeps the old values; clearing makes parameters that aren't bound again NULL.
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::text(int column) const {
    // The text is fetched before its length, so the byte count matches the UTF-8 form. NULL gives
    // an empty string.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::blob(int column) const {
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

// Tells NULL from a stored 0, which integer() returns alike.
std::optional<qint64> Statement::optInteger(int column) const {
    return isNull(column) ? std::nullopt : std::optional(integer(column));
}

std::optional<double> Statement::optReal(int column) const {
    return isNull(column) ? std::nullopt : std::optional(real(column));
}

std::optional<QString> Statement::optText(int column) const {
    return isNull(column) ? std::nullopt : std::optional(text(column));
}

Transaction::Transaction(SqliteDb &db)
    : m_db(db) {
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through. If this throws, the destructor doesn't run and nothing is rolled back.
    m_db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            m_db.exec("ROLLBACK");
        } catch (const StoreError &) {
            // Nothing more can be done while unwinding.
        }
    }
}

void Transaction::commit() {
    m_db.exec("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still tries to roll back.
    m_done = true;
}

} // namespace brimvale::backend
