/*
 * Checks once per process that SQLite starts and can open an in-memory database, and remembers the
 * success in a flag. A failure throws and leaves the flag unset, so a later call tries again.
 */
#include "sqlite_binding.h"

#include "logging.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace brimvale {

namespace {
bool g_ready = false;
}

void initializeSqliteBinding() {
    if (g_ready)
        return;
    if (const int rc = sqlite3_initialize(); rc != SQLITE_OK)
        throw std::runtime_error(std::string("SQLite cannot be initialised: ") + sqlite3_errstr(rc));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        throw std::runtime_error(std::string("SQLite cannot open a database: ") + sqlite3_errstr(rc));
    }
    sqlite3_close(db);
    g_ready = true;
    qCDebug(lcDb) << "SQLite" << sqlite3_libversion() << "ready";
}

bool isSqliteBindingReady() { return g_ready; }

} // namespace brimvale
