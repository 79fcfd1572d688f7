#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

class SqliteConnection;

/// The sales of one local calendar day (the date of `order_date`) at this
/// counter, from the local file: X report at any time, or a stored Z report.
/// Voided orders count only in the voids; amounts are what the orders stored.
struct DayReport {
    QDate day;
    qint64 orderCount = 0;
    double gross = 0;      ///< items at their list price × quantity
    double discounts = 0;  ///< the products' discounts × quantity
    double extras = 0;     ///< the chosen options' prices
    double tax = 0;
    double total = 0;      ///< what the orders took (their amounts)
    [[nodiscard]] double net() const { return total - tax; }

    struct Method {
        std::optional<QString> key; ///< "cash", "card", "other"; none: not recorded
        qint64 count = 0;
        double amount = 0;
        friend bool operator==(const Method &, const Method &) = default;
    };
    std::vector<Method> byMethod; ///< cash, card, other, not recorded; only those with orders
    double cashExpected = 0;      ///< the cash the drawer should hold from these sales

    qint64 voidCount = 0;
    double voidAmount = 0;

    struct Product {
        qint64 productId = 0;
        QString name;
        qint64 quantity = 0;
        double amount = 0; ///< after discounts, with the options' prices, before tax
        friend bool operator==(const Product &, const Product &) = default;
    };
    std::vector<Product> byProduct; ///< most sold first, then by name

    qint64 firstOrderId = 0; ///< the orders counted: ids in [first, last]; 0 when none
    qint64 lastOrderId = 0;

    // A Z report's own facts.
    std::optional<qint64> zNumber;
    std::optional<QString> closedAt; ///< ISO 8601 with the zone's offset

    [[nodiscard]] bool isEmpty() const { return orderCount == 0 && voidCount == 0; }

    [[nodiscard]] nlohmann::ordered_json toJson() const;
    /// Throws RecordError for a stored report that does not read.
    [[nodiscard]] static DayReport fromJson(const nlohmann::ordered_json &json);
    /// Reads a report as the file stores it (toJson's text): RecordError when
    /// the text is not JSON, otherwise as fromJson.
    [[nodiscard]] static DayReport fromStoredText(const std::string &text);

    /// The report as CSV (RFC 4180: CRLF line ends, fields with a comma, a
    /// quote or a line break quoted, quotes doubled) in UTF-8 with a
    /// byte-order mark: one row per figure, columns section, name, count,
    /// quantity, amount. Text that a spreadsheet would run as a formula is
    /// kept as text; the numbers are plain numbers.
    [[nodiscard]] QByteArray toCsv() const;
    /// Writes toCsv() to `path` whole or not at all; the error, or empty.
    [[nodiscard]] QString saveCsv(const QString &path) const;

    /// Builds the report of `day` over the orders with an id above
    /// `afterOrderId`, on the database thread (one read of the file).
    [[nodiscard]] static DayReport build(SqliteConnection &db, const QDate &day, qint64 afterOrderId = 0);

    friend bool operator==(const DayReport &, const DayReport &) = default;
};

/// One CSV text field, quoted when it must be (RFC 4180); a field that starts
/// with =, +, -, @, a tab or a carriage return gets a leading apostrophe
/// inside the quotes, so that a spreadsheet shows it instead of running it.
[[nodiscard]] QString csvField(const QString &field);

} // namespace brimvale
