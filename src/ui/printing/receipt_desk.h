#pragma once

#include "navigation/messenger.h"
#include "print_service.h"
#include "roll_document.h"
#include "thermal_link.h"
#include "provider/config_provider.h"
#include "provider/order_provider.h"
#include "provider/till_settings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>
#include <memory>

namespace brimvale {

/// Prints what the counter prints on its receipt roll: the receipt of a
/// counter sale (a reprint marked "Copy") and the day reports. A document
/// goes as ESC/POS to the till's thermal printer when one is set, else as a
/// PDF straight to the till's chosen printer, else through the print dialog;
/// the cashier is told how it went, and a failed print never touches the sale.
/// The thermal printer also opens the cash drawer after a cash sale.
class ReceiptDesk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool printing READ printing NOTIFY printingChanged)
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders)
    Q_PROPERTY(brimvale::ConfigProvider *config READ config WRITE setConfig)
    Q_PROPERTY(brimvale::TillSettings *till READ till WRITE setTill)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger)
public:
    explicit ReceiptDesk(QObject *parent = nullptr);

    [[nodiscard]] OrderProvider *orders() const { return m_orders; }
    void setOrders(OrderProvider *orders) { m_orders = orders; }
    [[nodiscard]] ConfigProvider *config() const { return m_config; }
    void setConfig(ConfigProvider *config) { m_config = config; }
    [[nodiscard]] TillSettings *till() const { return m_till; }
    void setTill(TillSettings *till) { m_till = till; }
    [[nodiscard]] Messenger *messenger() const { return m_messenger; }
    void setMessenger(Messenger *messenger) { m_messenger = messenger; }
    [[nodiscard]] bool printing() const { return m_printing > 0; }

    /// The print service every desk uses from now on (tests, tools).
    static void setDefaultService(std::shared_ptr<PrintService> service);
    void setService(std::shared_ptr<PrintService> service) { m_service = std::move(service); }

    /// The printers the print service knows of.
    Q_INVOKABLE QStringList printerNames() const { return m_service ? m_service->printerNames() : QStringList(); }
    /// `first` (the dialog's choice), then the printers.
    Q_INVOKABLE QStringList printerChoices(const QString &first) const { return QStringList{first} + printerNames(); }

    /// Prints the receipt of the stored order `orderId`; `copy` marks a reprint.
    Q_INVOKABLE void printOrder(double orderId, bool copy);
    /// Prints the receipt of a sale just placed; with `openDrawer` the
    /// thermal printer opens the cash drawer as well.
    Q_INVOKABLE void printSale(double orderId, bool openDrawer);
    /// Opens the cash drawer on the thermal printer (nothing without one).
    Q_INVOKABLE void openDrawer();
    [[nodiscard]] QCoro::Task<PrintResult> openDrawerAsync();
    /// Prints a short sample roll: the branch, "Test print", the date, a
    /// ruler as wide as the paper, accented letters and the euro sign.
    Q_INVOKABLE void testPrint();
    [[nodiscard]] QCoro::Task<PrintResult> testPrintAsync();
    [[nodiscard]] static RollDocument testPage(const QString &branchName, int columns, const QDateTime &at,
                                               std::optional<QByteArray> logo);
    /// Reprints the receipt of the last sale: `lastOrderId` when this counter
    /// placed one in this run, else today's newest order. False (and a
    /// message) when there is none.
    Q_INVOKABLE bool printLast(double lastOrderId);
    [[nodiscard]] QCoro::Task<PrintResult> printOrderAsync(qint64 orderId, bool copy, bool openDrawer = false);

    /// Prints a finished roll document (`title` names the PDF document,
    /// `what` names it in the messages: "receipt", "report" or "test_print").
    [[nodiscard]] QCoro::Task<PrintResult> printDocument(std::shared_ptr<const RollDocument> roll, QString title,
                                                         QString what, bool openDrawer = false);

    /// How long the thermal printer is waited for (tests shorten it).
    void setThermalTimeouts(ThermalTimeouts timeouts) { m_thermalTimeouts = timeouts; }

signals:
    void printingChanged();
    /// A print ended (its outcome as PrintResult::Outcome).
    void printed(int outcome);

private:
    [[nodiscard]] static std::shared_ptr<PrintService> &defaultService();
    static void tell(Messenger *messenger, const PrintResult &result, const QString &what);

    QPointer<OrderProvider> m_orders;
    QPointer<ConfigProvider> m_config;
    QPointer<TillSettings> m_till;
    QPointer<Messenger> m_messenger;
    std::shared_ptr<PrintService> m_service;
    ThermalTimeouts m_thermalTimeouts;
    int m_printing = 0;
};

} // namespace brimvale
