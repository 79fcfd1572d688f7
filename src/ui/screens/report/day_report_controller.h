#pragma once

#include "navigation/messenger.h"
#include "platform/clock.h"
#include "printing/receipt_desk.h"
#include "provider/config_provider.h"
#include "provider/day_book.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

namespace brimvale {

/// The day report page: a chosen day's figures from the local file, printed
/// as an X report, closed with a Z report (numbered, stored, reprintable),
/// or exported as CSV.
class DayReportController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QString dayIso READ dayIso NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasOrders READ hasOrders NOTIFY changed)
    /// Whether a Z report has something to count: an order of the day that
    /// no Z report of the day counted yet.
    Q_PROPERTY(bool canCloseDay READ canCloseDay NOTIFY changed)
    /// [{label, value}] in report order.
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    /// [{label, count, amount}].
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    Q_PROPERTY(QString cashExpectedText READ cashExpectedText NOTIFY changed)
    Q_PROPERTY(QString voidsText READ voidsText NOTIFY changed)
    /// [{name, quantity, amount}], most sold first.
    Q_PROPERTY(QVariantList products READ products NOTIFY changed)
    /// The day's Z reports: [{number, text}].
    Q_PROPERTY(QVariantList closings READ closings NOTIFY changed)
    Q_PROPERTY(brimvale::DayBook *book READ book WRITE setBook)
    Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger)
    Q_PROPERTY(brimvale::ConfigProvider *config READ config WRITE setConfig)
    Q_PROPERTY(brimvale::ReceiptDesk *receipts READ receipts WRITE setReceipts)
public:
    explicit DayReportController(QObject *parent = nullptr);

    [[nodiscard]] DayBook *book() const { return m_book; }
    void setBook(DayBook *book) { m_book = book; }
    [[nodiscard]] Clock *clock() const { return m_clock; }
    void setClock(Clock *clock) { m_clock = clock; }
    [[nodiscard]] Messenger *messenger() const { return m_messenger; }
    void setMessenger(Messenger *messenger) { m_messenger = messenger; }
    [[nodiscard]] ConfigProvider *config() const { return m_config; }
    void setConfig(ConfigProvider *config) { m_config = config; }
    [[nodiscard]] ReceiptDesk *receipts() const { return m_receipts; }
    void setReceipts(ReceiptDesk *receipts) { m_receipts = receipts; }

    [[nodiscard]] QDate day() const { return m_day; }
    [[nodiscard]] QString dayText() const;
    [[nodiscard]] QString dayIso() const { return m_day.toString(QStringLiteral("yyyy-MM-dd")); }
    [[nodiscard]] bool canGoForward() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool hasOrders() const { return !m_report.isEmpty(); }
    [[nodiscard]] bool canCloseDay() const;
    [[nodiscard]] QVariantList summary() const;
    [[nodiscard]] QVariantList methods() const;
    [[nodiscard]] QString cashExpectedText() const;
    [[nodiscard]] QString voidsText() const;
    [[nodiscard]] QVariantList products() const;
    [[nodiscard]] QVariantList closings() const;
    [[nodiscard]] const DayReport &report() const { return m_report; }

    /// Shows today (the counter's clock) and reads it.
    Q_INVOKABLE void start();
    Q_INVOKABLE void previousDay();
    Q_INVOKABLE void nextDay();
    /// Shows `day` ("yyyy-MM-dd") and reads it.
    Q_INVOKABLE void showDay(const QString &day);
    [[nodiscard]] QCoro::Task<void> load();

    Q_INVOKABLE void printX();
    /// Closes the shown day with a Z report and prints it.
    Q_INVOKABLE void closeDay();
    [[nodiscard]] QCoro::Task<std::optional<DayReport>> closeDayAsync();
    Q_INVOKABLE void reprintZ(double number);
    /// Writes the shown report as CSV to the local file `path`.
    Q_INVOKABLE bool exportCsv(const QString &path);
    /// A file name for the export: "day-report-2026-12-16.csv".
    Q_INVOKABLE QString suggestedFileName() const;

signals:
    void changed();

private:
    [[nodiscard]] QDate today() const;
    void print(const DayReport &report, bool copy);
    void tell(const QString &message, bool isError) const;

    QPointer<DayBook> m_book;
    QPointer<Clock> m_clock;
    QPointer<Messenger> m_messenger;
    QPointer<ConfigProvider> m_config;
    QPointer<ReceiptDesk> m_receipts;
    QDate m_day;
    DayReport m_report;
    std::vector<DayReport> m_closings;
    bool m_loading = false;
    bool m_busy = false;
    int m_generation = 0;
};

} // namespace brimvale
