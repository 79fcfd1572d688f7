/*
 * Captures how far the two order tables have changed, tells plain appends from other changes by
 * comparing two captures, and carries a capture through JSON.
 */
#include "order_tables_state.h"

namespace brimvale {

OrderTablesState OrderTablesState::of(SqliteConnection &db) {
    OrderTablesState state;
    state.orders = db.changesOf("orders");
    state.lines = db.changesOf("order_details");
    state.dataVersion = db.dataVersion();
    return state;
}

// The highest row ids are left out on purpose, since appends move only them: 3 rewrites with
// highest id 40 against 3 with 42 gives true, while one deleted order makes it 4 and gives false.
// A commit by another connection also gives false, even if it only appended.
bool OrderTablesState::onlyAddedTo(const OrderTablesState &now) const {
    return orders.rewrites == now.orders.rewrites && lines.rewrites == now.lines.rewrites &&
           dataVersion == now.dataVersion;
}

nlohmann::ordered_json OrderTablesState::toJson() const {
    return {{"orders_rewrites", orders.rewrites}, {"orders_highest", orders.highestRowid},
            {"lines_rewrites", lines.rewrites},   {"lines_highest", lines.highestRowid},
            {"data_version", dataVersion},        {"last_order", lastOrderId},
            {"last_line", lastLineId}};
}

// Reads the keys toJson writes; at() throws on a missing one.
OrderTablesState OrderTablesState::fromJson(const nlohmann::ordered_json &json) {
    OrderTablesState state;
    state.orders = {json.at("orders_rewrites").get<quint64>(), json.at("orders_highest").get<qint64>()};
    state.lines = {json.at("lines_rewrites").get<quint64>(), json.at("lines_highest").get<qint64>()};
    state.dataVersion = json.at("data_version").get<qint64>();
    state.lastOrderId = json.at("last_order").get<qint64>();
    state.lastLineId = json.at("last_line").get<qint64>();
    return state;
}

} // namespace brimvale
