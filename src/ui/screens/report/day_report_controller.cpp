/*
 * Shows one day's takings and acts on them. Stepping or jumping to a day changes `m_day` and
 * starts load(), which reads the running figures and the day's stored Z reports from the book into
 * `m_report` and `m_closings`. The getters turn those two members into translated labels and money
 * texts, and changed() tells the page to read them again. Printing works from the reports already
 * loaded, while closing stores a new Z report, prints it and then loads the day again. Start with
 * start(), as the day is null until then.
 */
#include "day_report_controller.h"

#include <algorithm>

#include "data/model/order_payment.h"
#include "helper/date_converter.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "printing/report_receipt.h"
#include "utill/detach.h"

namespace brimvale {

namespace {
QString money(double amount) { return PriceConverter::money(amount); }
// The key is translated on each call, so a summary read again after a language change has the new
// labels.
QVariantMap pair(const QString &key, const QString &value) {
    return {{QStringLiteral("label"), getTranslated(key)}, {QStringLiteral("value"), value}};
}
} // namespace

DayReportController::DayReportController(QObject *parent)
    : QObject(parent) {}

// Without a clock link the system date counts as today.
QDate DayReportController::today() const { return m_clock ? m_clock->today() : QDate::currentDate(); }

QString DayReportController::dayText() const {
    return DateConverter::show(m_day.startOfDay(), DateConverter::Shown::WeekdayDay);
}

// A null day, as before start(), cannot go forward either.
bool DayReportController::canGoForward() const { return m_day.isValid() && m_day < today(); }

void DayReportController::start() {
    m_day = today();
    detach(load(), "the day report");
}

void DayReportController::previousDay() {
    m_day = m_day.addDays(-1);
    detach(load(), "the day report");
}

void DayReportController::nextDay() {
    if (!canGoForward())
        return;
    m_day = m_day.addDays(1);
    detach(load(), "the day report");
}

// Text that is no real date in this form, such as "2026-02-30", is ignored and the shown day
// stays.
void DayReportController::showDay(const QString &day) {
    const QDate chosen = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!chosen.isValid())
        return;
    m_day = chosen;
    detach(load(), "the day report");
}

QCoro::Task<void> DayReportController::load() {
    // The page may close while the book is being read, so the guarded pointer is tested before
    // members are touched again.
    QPointer<DayReportController> self(this);
    if (!m_book)
        co_return;
    // Each load takes the next number, and only the holder of the latest may store its result. If
    // two quick steps start loads 4 and 5, load 4 finds 5 here when it resumes and leaves, with
    // `m_loading` still set for load 5 to clear.
    const int generation = ++m_generation;
    m_loading = true;
    emit changed();
    // Both reads below use this copy, so the figures and the Z reports belong to the same day.
    const QDate day = m_day;
    DayReport report;
    std::vector<DayReport> closings;
    QString failure;
    // A failure of either read discards both results. It is caught here so that the loading state
    // still ends below.
    try {
        report = co_await m_book->xReport(day);
        closings = co_await m_book->closings(day);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // A later day asked for meanwhile wins.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failure.isEmpty()) {
        m_report = std::move(report);
        m_closings = std::move(closings);
    } else {
        // The figures of the day shown before must not stay under the new date, so an empty report
        // takes their place.
        m_report = DayReport{};
        m_report.day = day;
        m_closings.clear();
        tell(getTranslated(QStringLiteral("day_report_unreadable")).arg(failure), true);
    }
    emit changed();
}

bool DayReportController::canCloseDay() const {
    if (m_loading || m_busy || m_report.isEmpty())
        return false;
    // The highest order id that the day's Z reports reached. With closings up to 40 and 57 and a
    // report up to 60, 60 > 57 allows another closing; once a Z report reaches 60 it is refused
    // until a newer order arrives. Without closings the limit is 0.
    qint64 counted = 0;
    for (const DayReport &closing : m_closings)
        counted = std::max(counted, closing.lastOrderId);
    return m_report.lastOrderId > counted;
}

QVariantList DayReportController::summary() const {
    // The "(-)" and "(+)" are only text before the amount; no sum is worked out from these
    // strings.
    return {pair(QStringLiteral("report_orders"), QString::number(m_report.orderCount)),
            pair(QStringLiteral("report_gross"), money(m_report.gross)),
            pair(QStringLiteral("report_discounts"), QStringLiteral("(-) ") + money(m_report.discounts)),
            pair(QStringLiteral("report_extras"), QStringLiteral("(+) ") + money(m_report.extras)),
            pair(QStringLiteral("report_net"), money(m_report.net())),
            pair(QStringLiteral("report_tax"), QStringLiteral("(+) ") + money(m_report.tax)),
            pair(QStringLiteral("report_total"), money(m_report.total))};
}

QVariantList DayReportController::methods() const {
    QVariantList out;
    for (const DayReport::Method &method : m_report.byMethod)
        out.append(QVariantMap{{QStringLiteral("label"), paymentMethodLabel(method.key)},
                               {QStringLiteral("count"), method.count},
                               {QStringLiteral("amount"), money(method.amount)}});
    return out;
}

QString DayReportController::cashExpectedText() const { return money(m_report.cashExpected); }

QString DayReportController::voidsText() const {
    return QStringLiteral("%1 · %2").arg(m_report.voidCount).arg(money(m_report.voidAmount));
}

QVariantList DayReportController::products() const {
    QVariantList out;
    for (const DayReport::Product &product : m_report.byProduct)
        out.append(QVariantMap{{QStringLiteral("name"), product.name},
                               {QStringLiteral("quantity"), product.quantity},
                               {QStringLiteral("amount"), money(product.amount)}});
    return out;
}

QVariantList DayReportController::closings() const {
    QVariantList out;
    for (const DayReport &closing : m_closings) {
        const QDateTime closed = QDateTime::fromString(closing.closedAt.value_or(QString()), Qt::ISODate);
        // The number fills %1 first, then the three texts fill %2 to %4 in a single pass, so a
        // percent sign inside one of them is not taken for a place marker. An order count of
        // exactly 1 picks the singular text.
        out.append(
            QVariantMap{{QStringLiteral("number"), closing.zNumber.value_or(0)},
                        {QStringLiteral("text"),
                         QStringLiteral("Z %1 · %2 · %3 · %4")
                             .arg(closing.zNumber.value_or(0))
                             .arg(DateConverter::show(closed, DateConverter::Shown::Time),
                                  getTranslated(closing.orderCount == 1 ? QStringLiteral("count_order")
                                                                        : QStringLiteral("count_orders"))
                                      .arg(closing.orderCount),
                                  money(closing.total))}});
    }
    return out;
}

// Shared by X reports, new Z reports and reprints; `copy` is true for reprints alone. Without a
// receipt desk the cashier gets a message and nothing is printed.
void DayReportController::print(const DayReport &report, bool copy) {
    if (!m_receipts) {
        tell(getTranslated(QStringLiteral("print_report_no_desk")), true);
        return;
    }
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    // The detached job outlives this call, so it gets shared ownership of the finished document.
    auto document = std::make_shared<const RollDocument>(
        ReportReceipt::document(report, m_config ? m_config->branchName() : QString(), copy, now));
    detach(m_receipts->printDocument(std::move(document), getTranslated(QStringLiteral("day_report")),
                                     QStringLiteral("report")),
           "printing a day report");
}

// An X report prints the loaded figures and stores nothing, so it can be repeated.
void DayReportController::printX() { print(m_report, false); }

void DayReportController::closeDay() {
    if (!m_busy)
        detach(closeDayAsync(), "closing the day");
}

// The busy test is repeated here because this task can also be awaited directly, without
// closeDay().
QCoro::Task<std::optional<DayReport>> DayReportController::closeDayAsync() {
    QPointer<DayReportController> self(this);
    if (!m_book || m_busy)
        co_return std::nullopt;
    // Set before the first wait, so a second press during the closing finds the day busy and does
    // not close it twice.
    m_busy = true;
    emit changed();
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    std::optional<DayReport> closed;
    QString failure;
    try {
        closed = co_await m_book->closeDay(m_day, now);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The Z report may be stored even though the page is gone, so the result still goes back to
    // whoever awaits it.
    if (!self)
        co_return closed;
    m_busy = false;
    if (closed) {
        // Counted at once: the button is off before the day is read again.
        m_closings.push_back(*closed);
        tell(getTranslated(QStringLiteral("z_report_closed")).arg(closed->zNumber.value_or(0)), false);
        print(*closed, false);
    } else {
        tell(failure, true);
    }
    emit changed();
    // Replaces the list, including the entry added above, with what the book holds. The page may
    // close during this wait, so afterwards only the local result is used.
    co_await load();
    co_return closed;
}

// Looks among the shown day's Z reports only; an unknown number prints nothing. Numbers from QML
// arrive as double, hence the conversion before comparing.
void DayReportController::reprintZ(double number) {
    for (const DayReport &closing : m_closings) {
        if (closing.zNumber == qint64(number)) {
            print(closing, true);
            return;
        }
    }
}

QString DayReportController::suggestedFileName() const {
    return QStringLiteral("day-report-%1.csv").arg(dayIso());
}

bool DayReportController::exportCsv(const QString &path) {
    // An empty text means the file was written; otherwise it is the reason shown to the cashier.
    const QString error = m_report.saveCsv(path);
    if (!error.isEmpty()) {
        tell(getTranslated(QStringLiteral("report_not_exported")).arg(error), true);
        return false;
    }
    tell(getTranslated(QStringLiteral("report_exported")).arg(path), false);
    return true;
}

// The message is logged first, so it is kept even when no messenger is linked.
void DayReportController::tell(const QString &message, bool isError) const {
    if (!isError)
        qCInfo(lcUi).noquote() << message;
    else
        qCWarning(lcUi).noquote() << message;
    if (m_messenger)
        m_messenger->showCustomSnackBar(message, isError);
}

} // namespace brimvale
