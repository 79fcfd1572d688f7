#pragma once

#include "sql/database_error.h"

namespace brimvale {

class SqliteConnection;

/// The schema version this program writes and reads (PRAGMA user_version).
/// 1: the seven tables of the catalogue, the configuration and the orders.
/// 2: adds the counter's own tables (payments, day closings, counters).
/// 3: adds the upload record of each order and the server's features.
/// 4: adds the order and line notes, the held carts and the working cart.
/// 5: adds the voids as records of their own (order_voids).
/// 6: indexes the orders by day and the order lines by order.
inline constexpr int kSchemaVersion = 6;

/// Gives every unsent order that has no upload key a new one.
extern const char *const kSqlBackfillUploadKeys;
/// An SQL expression that makes a new version-4 UUID text.
extern const char *const kSqlNewUuid;

/// The file was written by a newer program: it is refused and left untouched.
class SchemaTooNewError final : public DatabaseError {
public:
    SchemaTooNewError(int fileVersion, const std::string &path);
    [[nodiscard]] int fileVersion() const { return m_fileVersion; }

private:
    int m_fileVersion;
};

/// Prepares a freshly opened connection. A new file (user_version 0) gets
/// the seven tables and the counter's own tables; a file of an older version
/// is brought to kSchemaVersion by its migrations, all in one transaction
/// that keeps every existing row; a file of a newer version is refused
/// (SchemaTooNewError) before anything is written to it. Then WAL journal and
/// full synchronous commits. Throws DatabaseError.
void prepareConnection(SqliteConnection &connection, const std::string &path = {});

} // namespace brimvale
