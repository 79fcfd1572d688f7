#pragma once

// The database file as another program finds it after a crash or a fault:
// SQLite's own integrity check, the number of orders, and the orders that do
// not have all of their lines.

#include <QString>

#include <sqlite3.h>

namespace brimvale::test {

struct OrderFileCheck {
    QString integrity; ///< "ok", or what is wrong
    qint64 orders = 0;
    qint64 incomplete = 0; ///< orders whose line count differs from the expected one
};

/// `expectedLines` is an SQL expression over the order row `o` giving how many
/// lines the order must have (a number, or e.g. a column the writer set).
inline OrderFileCheck inspectOrderFile(const QString &path, const QString &expectedLines) {
    OrderFileCheck check;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toLocal8Bit().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        check.integrity = QStringLiteral("cannot open: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return check;
    }
    const auto scalar = [db](const QString &sql) {
        sqlite3_stmt *statement = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        else
            out = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return out;
    };
    check.integrity = scalar(QStringLiteral("PRAGMA integrity_check"));
    check.orders = scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toLongLong();
    // Lines counted per order in one pass (the lines table has no index on order_id).
    check.incomplete = scalar(QStringLiteral("SELECT COUNT(*) FROM orders o LEFT JOIN "
                                             "(SELECT order_id, COUNT(*) AS n FROM order_details GROUP BY order_id) d "
                                             "ON d.order_id = o.id WHERE COALESCE(d.n, 0) <> ") +
                              expectedLines)
                           .toLongLong();
    sqlite3_close(db);
    return check;
}

} // namespace brimvale::test
