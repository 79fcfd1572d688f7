/*
 * Builds day reports on the database connection and brings them back as JSON: each job returns
 * toJson(), and the awaiting coroutine rebuilds the report with fromJson. closeDay also reads the
 * last closing, inserts the new one and completes its text in a single job, so the order range,
 * the number and the stored figures belong together.
 */
#include "day_book.h"

#include "data/model/order_payment.h"
#include "helper/date_converter.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "sql/database_helper.h"

namespace brimvale {

namespace {

std::string dayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

} // namespace

DayBook::DayBook(DatabaseHelper &database, QObject *parent)
    : QObject(parent)
    , m_database(database) {}

QCoro::Task<DayReport> DayBook::xReport(QDate day) {
    std::function<nlohmann::ordered_json(SqliteConnection &)> work = [day](SqliteConnection &db) {
        return DayReport::build(db, day).toJson();
    };
    const nlohmann::ordered_json json = co_await m_database.runOnConnection(std::move(work));
    co_return DayReport::fromJson(json);
}

QCoro::Task<DayReport> DayBook::closeDay(QDate day, QDateTime now) {
    const QString closedAt = paymentTimestamp(now);
    std::function<nlohmann::ordered_json(SqliteConnection &)> work = [day, closedAt](SqliteConnection &db) {
        const std::vector<SqlRow> last = db.select(
            "SELECT coalesce(max(last_order_id), 0) AS last FROM day_closings WHERE business_day = ?",
            SqlArgs{dayText(day)});
        // The aggregate gives one row even when the day has no closing, so front() is valid and
        // the value is then 0. After closings that ended at orders 40 and 57 it is 57, and build()
        // counts from 58 on.
        const qint64 after = last.front()["last"].get<qint64>();
        DayReport report = DayReport::build(db, day, after);
        // A null result carries "nothing to close" out of the job before anything is inserted; the
        // coroutine turns it into the exception.
        if (report.isEmpty())
            return nlohmann::ordered_json(); // nothing to close
        report.closedAt = closedAt;
        // The stored report contains its own number, which is known only after the insert. The row
        // therefore starts with "{}" and is rewritten once zNumber is set.
        const qint64 number = db.insert(
            "INSERT INTO day_closings (business_day, closed_at, last_order_id, report) VALUES (?, ?, ?, ?)",
            SqlArgs{dayText(day), closedAt.toStdString(), report.lastOrderId, "{}"});
        report.zNumber = number;
        db.execute("UPDATE day_closings SET report = ? WHERE number = ?", SqlArgs{report.toJson().dump(), number});
        return report.toJson();
    };
    const nlohmann::ordered_json json = co_await m_database.runOnConnection(std::move(work), true);
    if (json.is_null())
        throw NothingToClose(getTranslated(QStringLiteral("nothing_to_close"))
                                 .arg(DateConverter::show(day.startOfDay(), DateConverter::Shown::Day))
                                 .toStdString());
    DayReport report = DayReport::fromJson(json);
    qCInfo(lcDb) << "Z report" << report.zNumber.value_or(0) << "closed" << day << "with" << report.orderCount
                 << "orders";
    // Emitted after the awaited job has ended, so a slot that calls closings() can find the new
    // report.
    emit closed(report.zNumber.value_or(0));
    co_return report;
}

QCoro::Task<std::vector<DayReport>> DayBook::closings(QDate day) {
    std::string sql = "SELECT report FROM day_closings WHERE business_day = ? ORDER BY number";
    SqlArgs args{dayText(day)};
    const std::vector<SqlRow> rows = co_await m_database.select(std::move(sql), std::move(args));
    std::vector<DayReport> reports;
    for (const SqlRow &row : rows)
        reports.push_back(DayReport::fromStoredText(row["report"].get<std::string>()));
    co_return reports;
}

} // namespace brimvale
