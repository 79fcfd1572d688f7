/*
 * Turns one day's stored orders into a report and carries that report to and from JSON and out to
 * CSV. Two grouped SQL reads, one over orders by void state and payment method and one over order
 * lines by product, feed build(), which merges their rows into totals and sorted lists. toJson()
 * and fromJson() share one set of field names, so a change to either needs the other changed too.
 * toCsv() lays the same figures out as rows, and saveCsv() writes those bytes to a file.
 */
#include "day_report.h"

#include "data/model/json_fields.h"
#include "data/model/order_payment.h"
#include "localization/app_localization.h"
#include "sql/sqlite_connection.h"

#include <QSaveFile>

#include <algorithm>
#include <unordered_map>

namespace brimvale {

using namespace json_fields;

namespace {

// The orders of the day after a given id, with their payment (if any).
constexpr const char *kDayOrders = "FROM orders o LEFT JOIN order_payments p ON p.order_id = o.id "
                                   "WHERE date(o.order_date) = ?1 AND o.id > ?2";
// Whether the order `o` is voided: it has a void of its own.
constexpr const char *kIsVoided = "EXISTS (SELECT 1 FROM order_voids v WHERE v.order_id = o.id)";

// Gives one row per pair of void state and payment method. An order without a payment survives the
// left join with a NULL method, so it still counts. total() is used because it yields 0.0 where
// sum() would yield NULL. The two placeholders, day and lowest id, are the same as in
// productTotals(), so one argument list serves both.
std::string ordersTotals() {
    return std::string("SELECT ") + kIsVoided + " AS voided, p.method AS method, count(*) AS n, "
                       "total(o.order_amount) AS amount, total(CAST(o.total_tax_amount AS REAL)) AS tax, "
                       "total(o.total_variant_amount) AS extras, min(o.id) AS first_id, max(o.id) AS last_id " +
           kDayOrders + " GROUP BY 1, 2";
}

// Per product over the lines of the day's orders that are not voided. The
// lines are grouped by product and by the product as it was stored with them
// (its JSON text), so the stored JSON is read once per group rather than once
// per line; a product sold at two prices makes two groups, joined again in
// build(). A stored product that is no JSON gives no name and no price.
std::string productTotals() {
    // Price and discount are multiplied by the quantity, while variants_price is added once per
    // line as stored. Lines of 2 and 3 pieces stored with the same text and a price of 4 make one
    // group with quantity 5 and gross 20. Where the stored text gives no price, gross is NULL.
    return std::string("SELECT g.product_id AS product_id, g.last_line AS last_line, "
                       "CASE WHEN json_valid(g.details) THEN json_extract(g.details, '$.name') END AS name, "
                       "g.quantity AS quantity, "
                       "CASE WHEN json_valid(g.details) THEN json_extract(g.details, '$.price') END * g.quantity "
                       "AS gross, g.discount AS discount, g.extras AS extras FROM ("
                       "SELECT d.product_id AS product_id, d.product_details AS details, max(d.id) AS last_line, "
                       "total(d.quantity) AS quantity, "
                       "total(coalesce(d.discount_on_product, 0) * d.quantity) AS discount, "
                       "total(CAST(d.variants_price AS REAL)) AS extras "
                       "FROM order_details d WHERE d.order_id IN (SELECT o.id ") +
           kDayOrders + " AND NOT " + kIsVoided + ") GROUP BY d.product_id, d.product_details) g";
}

// A NULL column counts as 0, so a product group without a readable price adds nothing to gross
// while its quantity, discount and extras still count.
double number(const SqlRow &row, const char *key) {
    const auto &value = row[key];
    return value.is_number() ? value.get<double>() : 0.0;
}

// SQLite's total() returns a floating-point value even over whole numbers, so a quantity arrives
// as 5.0 and is converted here to 5. A fraction is cut off, not rounded, and anything that is not
// a number becomes 0.
qint64 integer(const SqlRow &row, const char *key) {
    const auto &value = row[key];
    return value.is_number_integer() ? value.get<qint64>() : qint64(value.is_number() ? value.get<double>() : 0);
}

// Sort position of a payment entry: a missing method comes last with 3, a known one takes its enum
// value, and an unknown key ranks as 2. build() replaces unknown keys before it sorts.
int methodRank(const std::optional<QString> &key) {
    if (!key)
        return 3;
    const auto method = paymentMethodOf(*key);
    return method ? int(*method) : 2;
}

// QString::number ignores the system locale, so 1234.5 gives "1234.50" with a point and no
// thousands separator. The CSV rows rely on this, since a comma here would split the unquoted
// amount into two columns.
QString money(double value) { return QString::number(value, 'f', 2); }

} // namespace

// With afterOrderId at 0 the whole day is read; a higher id leaves out the orders up to and
// including it. zNumber and closedAt stay unset, so the result is an X report until the caller
// fills them in.
DayReport DayReport::build(SqliteConnection &db, const QDate &day, qint64 afterOrderId) {
    DayReport report;
    report.day = day;
    const SqlArgs args{day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), afterOrderId};
    // Both reads see the same file: inside the caller's transaction, or our own.
    const bool own = !db.inTransaction();
    // SQLite does not nest BEGIN, so a transaction is opened just when the caller has none.
    // Without one, an order saved between the two reads would show in the products but not in the
    // totals.
    if (own)
        db.exec("BEGIN");
    std::vector<SqlRow> orders;
    std::vector<SqlRow> products;
    try {
        orders = db.select(ordersTotals(), args);
        products = db.select(productTotals(), args);
        if (own)
            db.exec("COMMIT");
    } catch (...) {
        // A failed COMMIT lands here as well. A caller's transaction is left open for the caller
        // to end, and the error goes on in both cases.
        if (own)
            db.rollbackQuietly();
        throw;
    }

    // 0 stands for no id seen yet; a plain minimum starting from 0 would stay at 0.
    qint64 first = 0;
    for (const SqlRow &row : orders) {
        const qint64 count = integer(row, "n");
        const double amount = number(row, "amount");
        const qint64 firstId = integer(row, "first_id");
        first = first == 0 ? firstId : std::min(first, firstId);
        // The id range is widened before voided rows are set aside, so it spans voided orders too.
        // Rows covering 5 to 9 and 7 to 12 give 5 to 12, and a day with nothing but voided orders
        // still has a range.
        report.lastOrderId = std::max(report.lastOrderId, integer(row, "last_id"));
        if (integer(row, "voided") != 0) {
            report.voidCount += count;
            report.voidAmount += amount;
            continue;
        }
        report.orderCount += count;
        report.total += amount;
        report.tax += number(row, "tax");
        report.extras += number(row, "extras");
        std::optional<QString> key;
        if (row["method"].is_string())
            key = QString::fromStdString(row["method"].get<std::string>());
        // An unknown stored method counts as "other".
        if (key && !paymentMethodOf(*key))
            key = paymentMethodKey(PaymentMethod::Other);
        // Rows have to be merged because different stored methods can end as the same key: 2
        // orders under "other" and 1 under an unknown method become one entry with a count of 3.
        // Orders with no method keep an entry of their own.
        auto same = std::find_if(report.byMethod.begin(), report.byMethod.end(),
                                 [&](const Method &m) { return m.key == key; });
        if (same == report.byMethod.end())
            same = report.byMethod.insert(report.byMethod.end(), Method{key, 0, 0});
        same->count += count;
        same->amount += amount;
        if (key && paymentMethodOf(*key) == PaymentMethod::Cash)
            report.cashExpected += amount;
    }
    report.firstOrderId = first;
    std::sort(report.byMethod.begin(), report.byMethod.end(),
              [](const Method &a, const Method &b) { return methodRank(a.key) < methodRank(b.key); });

    // One entry per product; its name is that of its latest line.
    std::unordered_map<qint64, std::pair<size_t, qint64>> entryOf; // product → (entry, latest line)
    for (const SqlRow &row : products) {
        const qint64 productId = integer(row, "product_id");
        const qint64 lastLine = integer(row, "last_line");
        // try_emplace leaves an existing entry alone, so a product's second group finds the index
        // given to its first. An index is kept rather than a pointer because byProduct may move
        // its elements as it grows.
        auto [found, added] = entryOf.try_emplace(productId, report.byProduct.size(), lastLine);
        if (added)
            report.byProduct.push_back(Product{productId, {}, 0, 0});
        Product &product = report.byProduct[found->second.first];
        if (added || lastLine >= found->second.second) {
            found->second.second = lastLine;
            product.name = row["name"].is_string() ? QString::fromStdString(row["name"].get<std::string>())
                                                   : QStringLiteral("Product %1").arg(productId);
        }
        product.quantity += integer(row, "quantity");
        const double gross = number(row, "gross");
        const double discount = number(row, "discount");
        // Two pieces at 5 with 0.50 off each and 2 of extras give 10 - 1 + 2 = 11. The extras here
        // belong to the product alone; the report's own extras were already summed from the orders
        // and must not be added again.
        product.amount += gross - discount + number(row, "extras");
        report.gross += gross;
        report.discounts += discount;
    }
    // The id settles ties between products of equal quantity and name, so the same data gives the
    // same order each time, which comparing two reports with == depends on.
    std::sort(report.byProduct.begin(), report.byProduct.end(), [](const Product &a, const Product &b) {
        if (a.quantity != b.quantity)
            return a.quantity > b.quantity;
        if (a.name != b.name)
            return a.name < b.name;
        return a.productId < b.productId;
    });
    return report;
}

// Amounts are written unrounded; rounding to two decimals happens in toCsv(). net is not written,
// as it follows from total and tax.
nlohmann::ordered_json DayReport::toJson() const {
    Json out = Json::object();
    out["day"] = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    out["order_count"] = orderCount;
    out["gross"] = gross;
    out["discounts"] = discounts;
    out["extras"] = extras;
    out["tax"] = tax;
    out["total"] = total;
    Json methods = Json::array();
    for (const Method &m : byMethod)
        methods.push_back(Json{{"method", orNull(m.key)}, {"count", m.count}, {"amount", m.amount}});
    out["by_method"] = methods;
    out["cash_expected"] = cashExpected;
    out["void_count"] = voidCount;
    out["void_amount"] = voidAmount;
    Json products = Json::array();
    for (const Product &p : byProduct)
        products.push_back(Json{{"product_id", p.productId},
                                {"name", p.name.toStdString()},
                                {"quantity", p.quantity},
                                {"amount", p.amount}});
    out["by_product"] = products;
    out["first_order_id"] = firstOrderId;
    out["last_order_id"] = lastOrderId;
    out["z_number"] = orNull(zNumber);
    out["closed_at"] = orNull(closedAt);
    return out;
}

// The day is the one field that must be present and valid. Missing counts and amounts become 0,
// and a list that is absent or not an array stays empty. Entries keep their stored order and are
// not sorted again.
DayReport DayReport::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("DayReport", json);
    DayReport report;
    report.day = QDate::fromString(in.requiredText("day"), QStringLiteral("yyyy-MM-dd"));
    if (!report.day.isValid())
        in.fail("day", "is not a yyyy-MM-dd date");
    report.orderCount = in.optInt("order_count").value_or(0);
    report.gross = in.optNumber("gross").value_or(0);
    report.discounts = in.optNumber("discounts").value_or(0);
    report.extras = in.optNumber("extras").value_or(0);
    report.tax = in.optNumber("tax").value_or(0);
    report.total = in.optNumber("total").value_or(0);
    if (const Json *methods = in.value("by_method"); methods && methods->is_array()) {
        for (const Json &m : *methods) {
            const FieldReader mine("DayReport.by_method", m);
            report.byMethod.push_back(
                Method{mine.optText("method"), mine.optInt("count").value_or(0), mine.optNumber("amount").value_or(0)});
        }
    }
    report.cashExpected = in.optNumber("cash_expected").value_or(0);
    report.voidCount = in.optInt("void_count").value_or(0);
    report.voidAmount = in.optNumber("void_amount").value_or(0);
    if (const Json *products = in.value("by_product"); products && products->is_array()) {
        for (const Json &p : *products) {
            const FieldReader mine("DayReport.by_product", p);
            report.byProduct.push_back(Product{mine.optInt("product_id").value_or(0),
                                               mine.optText("name").value_or(QString()),
                                               mine.optInt("quantity").value_or(0),
                                               mine.optNumber("amount").value_or(0)});
        }
    }
    report.firstOrderId = in.optInt("first_order_id").value_or(0);
    report.lastOrderId = in.optInt("last_order_id").value_or(0);
    // No default here, unlike the counts above: an absent number must stay unset, because toCsv()
    // tells a Z report from an X report by it.
    report.zNumber = in.optInt("z_number");
    report.closedAt = in.optText("closed_at");
    return report;
}

DayReport DayReport::fromStoredText(const std::string &text) {
    return fromJson(decodeText("DayReport", "report", text));
}

QString csvField(const QString &field) {
    // A spreadsheet reads a cell that starts with one of these as a formula
    // (tab and carriage return can hide one): a leading apostrophe makes it
    // text, and the field is quoted so the apostrophe stays with it.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Just the first character decides. =1+1 becomes "'=1+1", whereas 1+1 is returned unchanged.
    const bool formula = !field.isEmpty() && formulaStarts.contains(field.front());
    if (!formula && !field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer ones would be
    // doubled too. The text 5" pan, steel becomes "5"" pan, steel".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    if (formula)
        quoted.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray DayReport::toCsv() const {
    // A byte-order mark first, so that spreadsheet programs read the file as
    // UTF-8 rather than the system's code page.
    QString out(QChar(0xFEFF));
    // The first two columns are text; count, quantity and amount are numbers
    // written as they are, a minus sign included.
    const auto row = [&out](const QString &section, const QString &name, const QString &count,
                            const QString &quantity, const QString &amount) {
        // The last three columns skip csvField(), which would turn -2.00 into text with an
        // apostrophe, so callers must pass plain numbers or nothing. Empty values keep their
        // commas: 12 orders give summary,orders,12,, with all five columns in place.
        out += QStringList{csvField(section), csvField(name), count, quantity, amount}.join(QLatin1Char(',')) +
               QStringLiteral("\r\n");
    };
    out += QStringLiteral("section,name,count,quantity,amount\r\n");
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    row(QStringLiteral("report"), zNumber ? QStringLiteral("Z %1").arg(*zNumber) : QStringLiteral("X"), {}, {}, {});
    row(QStringLiteral("report"), QStringLiteral("day ") + dayText, {}, {}, {});
    row(QStringLiteral("summary"), QStringLiteral("orders"), QString::number(orderCount), {}, {});
    row(QStringLiteral("summary"), QStringLiteral("gross"), {}, {}, money(gross));
    row(QStringLiteral("summary"), QStringLiteral("discounts"), {}, {}, money(discounts));
    row(QStringLiteral("summary"), QStringLiteral("extras"), {}, {}, money(extras));
    row(QStringLiteral("summary"), QStringLiteral("tax"), {}, {}, money(tax));
    row(QStringLiteral("summary"), QStringLiteral("net"), {}, {}, money(net()));
    row(QStringLiteral("summary"), QStringLiteral("total"), {}, {}, money(total));
    for (const Method &m : byMethod)
        row(QStringLiteral("payment"), paymentMethodLabel(m.key), QString::number(m.count), {}, money(m.amount));
    row(QStringLiteral("payment"), QStringLiteral("cash expected in the drawer"), {}, {}, money(cashExpected));
    row(QStringLiteral("voids"), QStringLiteral("voided orders"), QString::number(voidCount), {}, money(voidAmount));
    for (const Product &p : byProduct)
        row(QStringLiteral("product"), p.name, {}, QString::number(p.quantity), money(p.amount));
    return out.toUtf8();
}

} // namespace brimvale

namespace brimvale {

QString DayReport::saveCsv(const QString &path) const {
    if (path.isEmpty())
        return getTranslated(QStringLiteral("print_no_file_chosen"));
    const QByteArray bytes = toCsv();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(). Leaving earlier,
    // on a failed open or a short write, discards the temporary file and keeps any existing file
    // at the path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace brimvale
