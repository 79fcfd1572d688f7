#pragma once

namespace brimvale {

class SqliteConnection;

/// The schema version a new file gets (PRAGMA user_version).
inline constexpr int kSchemaVersion = 1;

/// Prepares a freshly opened connection: WAL journal and full synchronous
/// commits; then, for a new file (user_version 0) only, creates the seven
/// tables and sets the version, all in one transaction. An existing file is
/// left as it is. Throws DatabaseError.
void prepareConnection(SqliteConnection &connection);

} // namespace brimvale
