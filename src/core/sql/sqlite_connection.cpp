/*
 * Runs SQL on one SQLite handle and counts what happens to watched tables. Calls to select,
 * execute and insert take a compiled statement from a cache keyed by its text, bind the arguments,
 * step it, and let StatementUse reset it on the way out, also when an exception leaves. Two
 * callbacks registered in the constructor feed the counts that changesOf hands back: one sees row
 * changes while statements run, the other steers how deletes are compiled. SQLite errors from
 * statements end in fail, which logs and throws DatabaseError.
 */
#include "sqlite_connection.h"

#include "logging.h"
#include "sql/database_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace brimvale {

namespace {

// Statement texts kept prepared; the program uses a few dozen at most, so the
// cache is only emptied when something builds texts without end.
constexpr size_t kMaxCachedStatements = 128;

// Leaves a cached statement ready for its next use, whatever happened to this one.
class StatementUse final {
public:
    explicit StatementUse(sqlite3_stmt *statement)
        : m_statement(statement) {}
    ~StatementUse() {
        // The reset ends the run, so an abandoned select does not keep its read open. Clearing the
        // bindings then drops the pointers to the caller's strings, which bind handed over without
        // a copy.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

private:
    sqlite3_stmt *m_statement;
};

nlohmann::ordered_json columnValue(sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return nullptr;
    default: {
        // TEXT, and BLOB as its bytes.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        // A zero-length BLOB comes back as a null pointer, hence the empty literal. The explicit
        // length keeps zero bytes inside the value.
        return std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(statement, column)));
    }
    }
}

} // namespace

SqliteConnection::SqliteConnection(const std::string &path) {
    const int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally gives a handle even when opening fails, but none if it could not
        // allocate one. The text is copied before the close because it belongs to the handle, and
        // the close happens here because a throwing constructor gets no destructor call.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        qCWarning(lcDb) << "cannot open the database file:" << message.c_str();
        throw DatabaseError(rc, message, {});
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Both callbacks keep this object's address, so it must stay in place for as long as the
    // handle is open.
    sqlite3_update_hook(m_db, &SqliteConnection::onRowChanged, this);
    sqlite3_set_authorizer(m_db, &SqliteConnection::authorize, this);
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is left and would keep
    // the file open.
    finalizeStatements();
    sqlite3_close(m_db);
}

// Pointers obtained from prepare dangle after this, so it must not run while a StatementUse is
// alive.
void SqliteConnection::finalizeStatements() {
    for (auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
}

// SQLite calls this from inside sqlite3_step, so it must not use the connection itself. With
// highest id 40, inserting 41 only raises the highest to 41, while inserting 40 or updating row 12
// adds a rewrite. A rollback does not take the counts back, so an insert of 41 that is undone and
// repeated counts as a rewrite.
void SqliteConnection::onRowChanged(void *self, int operation, const char *database, const char *table,
                                    long long rowid) {
    auto *connection = static_cast<SqliteConnection *>(self);
    if (std::strcmp(database, "main") != 0)
        return;
    for (Watched &watched : connection->m_watched) {
        if (watched.table != table)
            continue;
        TableChanges &changes = watched.changes;
        // An insert at or below the highest id seen took the place of a row
        // (INSERT OR REPLACE), which SQLite reports as an insert alone.
        if (operation != SQLITE_INSERT || rowid <= changes.highestRowid)
            ++changes.rewrites;
        changes.highestRowid = std::max(changes.highestRowid, qint64(rowid));
        return;
    }
}

// Asked while a statement is compiled, not when it runs, so the answer stays fixed in the cached
// statement.
int SqliteConnection::authorize(void *self, int action, const char *first, const char *, const char *,
                                const char *) {
    // A DELETE without WHERE empties a table without visiting its rows, and
    // so without telling onRowChanged; "ignore" keeps the delete and turns
    // that shortcut off (and only that) for the watched tables.
    if (action != SQLITE_DELETE || !first)
        return SQLITE_OK;
    const auto *connection = static_cast<const SqliteConnection *>(self);
    for (const Watched &watched : connection->m_watched) {
        if (watched.table == first)
            return SQLITE_IGNORE;
    }
    return SQLITE_OK;
}

TableChanges SqliteConnection::changesOf(const std::string &table) {
    for (const Watched &watched : m_watched) {
        if (watched.table == table)
            return watched.changes;
    }
    TableChanges changes;
    // Starting from the present maximum lets a later replacement of an old row count as a rewrite
    // instead of an append. An empty table gives one row holding NULL, which leaves the start at
    // 0. The name is joined into the text because a placeholder cannot stand for a table.
    const std::vector<SqlRow> rows = select("SELECT max(rowid) AS highest FROM " + table);
    if (!rows.empty() && rows.front().at("highest").is_number_integer())
        changes.highestRowid = rows.front().at("highest").get<qint64>();
    m_watched.push_back(Watched{table, changes});
    // Statements prepared before the watch may empty the table unseen.
    finalizeStatements();
    return changes;
}

qint64 SqliteConnection::dataVersion() {
    return select("PRAGMA data_version").front().begin()->get<qint64>();
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

void SqliteConnection::rollbackQuietly() noexcept {
    // SQLite may already have rolled back by itself after a serious error such as a full disk; a
    // second ROLLBACK would then only fail.
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::fail(int code, const std::string &sql) const {
    // Copied first, as the next call on the handle may overwrite it.
    const std::string message = sqlite3_errmsg(m_db);
    qCWarning(lcDb).nospace() << "statement failed (" << code << "): " << message.c_str() << " ["
                              << sql.c_str() << "]";
    throw DatabaseError(code, message, sql);
}

sqlite3_stmt *SqliteConnection::prepare(const std::string &sql) {
    if (const auto it = m_statements.find(sql); it != m_statements.end())
        return it->second;
    // Emptied before compiling, so the statement about to be returned is not among those
    // finalized.
    if (m_statements.size() >= kMaxCachedStatements)
        finalizeStatements();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    // Blank text or a lone comment compiles without error but yields no statement.
    if (!statement)
        throw DatabaseError(SQLITE_MISUSE, "empty statement", sql);
    // SQLite compiles just the first statement and points tail at the rest. "SELECT 1; " leaves a
    // blank and passes; "SELECT 1; SELECT 2" stops at the S and is refused, as is a trailing
    // comment. The statement is not in the cache yet, so it is finalized here.
    if (tail && *tail) {
        for (const char *c = tail; *c; ++c) {
            if (!std::isspace(static_cast<unsigned char>(*c)) && *c != ';') {
                sqlite3_finalize(statement);
                throw DatabaseError(SQLITE_MISUSE, "one statement at a time", sql);
            }
        }
    }
    m_statements.emplace(sql, statement);
    return statement;
}

void SqliteConnection::bind(sqlite3_stmt *statement, const std::string &sql, const SqlArgs &args) {
    // Without this check, SQLite would treat a missing argument as NULL.
    if (int(args.size()) != sqlite3_bind_parameter_count(statement))
        throw DatabaseError(SQLITE_RANGE,
                            "the statement takes " + std::to_string(sqlite3_bind_parameter_count(statement)) +
                                " arguments, " + std::to_string(args.size()) + " given",
                            sql);
    for (size_t i = 0; i < args.size(); ++i) {
        const auto &value = args[i];
        const int index = int(i) + 1;
        int rc = SQLITE_OK;
        switch (value.type()) {
        case nlohmann::ordered_json::value_t::null:
            rc = sqlite3_bind_null(statement, index);
            break;
        case nlohmann::ordered_json::value_t::boolean:
            rc = sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
            break;
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
            rc = sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
            break;
        case nlohmann::ordered_json::value_t::number_float:
            rc = sqlite3_bind_double(statement, index, value.get<double>());
            break;
        case nlohmann::ordered_json::value_t::string: {
            const auto &text = value.get_ref<const std::string &>();
            // The argument outlives the statement's run, so SQLite need not copy it.
            rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        default:
            throw DatabaseError(SQLITE_MISMATCH,
                                "argument " + std::to_string(index) + " is a JSON " + value.type_name() +
                                    "; bind its JSON text instead",
                                sql);
        }
        if (rc != SQLITE_OK)
            fail(rc, sql);
    }
}

void SqliteConnection::stepToEnd(sqlite3_stmt *statement, const std::string &sql) {
    int rc = SQLITE_ROW;
    // Rows the statement returns are discarded, but stepping on to SQLITE_DONE is what completes
    // its work.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

std::vector<SqlRow> SqliteConnection::select(const std::string &sql, const SqlArgs &args) {
    sqlite3_stmt *statement = prepare(sql);
    StatementUse use(statement);
    bind(statement, sql, args);
    const int columns = sqlite3_column_count(statement);
    std::vector<std::string> names;
    names.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c)
        names.emplace_back(sqlite3_column_name(statement, c));

    std::vector<SqlRow> rows;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        SqlRow row = SqlRow::object();
        // If two columns share a name, emplace keeps the first value and drops the second, so
        // joins need aliases. Column order is kept, which lets dataVersion take the first entry.
        for (int c = 0; c < columns; ++c)
            row.emplace(names[size_t(c)], columnValue(statement, c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    return rows;
}

qint64 SqliteConnection::execute(const std::string &sql, const SqlArgs &args) {
    sqlite3_stmt *statement = prepare(sql);
    StatementUse use(statement);
    bind(statement, sql, args);
    stepToEnd(statement, sql);
    // Counts rows changed directly, not those changed by triggers. It is meaningful after INSERT,
    // UPDATE or DELETE; other statements leave the previous count standing.
    return sqlite3_changes64(m_db);
}

qint64 SqliteConnection::insert(const std::string &sql, const SqlArgs &args) {
    sqlite3_stmt *statement = prepare(sql);
    StatementUse use(statement);
    bind(statement, sql, args);
    stepToEnd(statement, sql);
    // An INSERT that adds no row, such as INSERT OR IGNORE on a conflict, leaves the id of an
    // earlier insert here.
    return sqlite3_last_insert_rowid(m_db);
}

// Bypasses the statement cache and accepts several statements in one text, stopping at the first
// failure; those before it keep their effect unless a transaction surrounds them.
void SqliteConnection::exec(const std::string &sql) {
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    // The separate error copy is not needed, because fail reads the message from the handle;
    // freeing null does nothing.
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        fail(rc, sql);
}

} // namespace brimvale
