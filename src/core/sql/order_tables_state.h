#pragma once

#include "sql/sqlite_connection.h"

#include <optional>

namespace brimvale {

/// The order tables as a reader last saw them: what was changed in place in
/// each (on this connection), the file's data version (for other
/// connections) and the last order and line the reader holds.
struct OrderTablesState {
    TableChanges orders;
    TableChanges lines;
    qint64 dataVersion = 0;
    qint64 lastOrderId = 0;
    qint64 lastLineId = 0;

    /// The state of the file now, on its database thread (lastOrderId and
    /// lastLineId are the reader's to fill in).
    [[nodiscard]] static OrderTablesState of(SqliteConnection &db);
    /// Whether `now` differs from this state only by rows added since.
    [[nodiscard]] bool onlyAddedTo(const OrderTablesState &now) const;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] static OrderTablesState fromJson(const nlohmann::ordered_json &json);
};

} // namespace brimvale
