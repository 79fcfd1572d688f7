#pragma once

#include "data/model/order_payment.h"

#include <QObject>
#include <QString>

#include <memory>

namespace brimvale {

class PreferenceStore;

/// What this till remembers for its sales, kept in the preference store:
/// the default payment method every order starts on, whether a receipt prints after
/// every sale, the printer receipts go to without the print dialog, the
/// thermal receipt printer (ESC/POS) with its paper and the cash drawer on it,
/// and whether the window fills the screen.
class TillSettings final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TillSettings)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    Q_PROPERTY(bool printAfterSale READ printAfterSale WRITE setPrintAfterSale NOTIFY changed)
    Q_PROPERTY(QString receiptPrinter READ receiptPrinter WRITE setReceiptPrinter NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(QString thermalPrinter READ thermalPrinter WRITE setThermalPrinter NOTIFY changed)
    Q_PROPERTY(int paperWidth READ paperWidth WRITE setPaperWidth NOTIFY changed)
    Q_PROPERTY(bool drawerKick READ drawerKick WRITE setDrawerKick NOTIFY changed)
public:
    static constexpr const char *kPaymentMethodKey = "till_payment_method";
    static constexpr const char *kPrintAfterSaleKey = "till_print_after_sale";
    static constexpr const char *kReceiptPrinterKey = "till_receipt_printer";
    static constexpr const char *kFullScreenKey = "till_full_screen";
    static constexpr const char *kThermalPrinterKey = "till_thermal_printer";
    static constexpr const char *kPaperWidthKey = "till_paper_width";
    static constexpr const char *kDrawerKickKey = "till_drawer_kick";
    static constexpr int kDefaultPaperWidth = 80;

    explicit TillSettings(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr);

    /// The default payment method: "cash" (the start), "card" or "other".
    /// Chosen in the settings; the checkout never changes it.
    [[nodiscard]] QString paymentMethod() const;
    [[nodiscard]] PaymentMethod method() const;
    /// Keeps `key` when it names a method; anything else is ignored.
    void setPaymentMethod(const QString &key);
    [[nodiscard]] bool printAfterSale() const;
    void setPrintAfterSale(bool print);
    /// The printer receipts go to straight away; empty: the print dialog asks.
    [[nodiscard]] QString receiptPrinter() const;
    void setReceiptPrinter(const QString &printer);
    /// Whether the window fills the whole screen (else it opens maximised).
    [[nodiscard]] bool fullScreen() const;
    void setFullScreen(bool fullScreen);
    /// Where the thermal receipt printer is ("tcp:192.168.1.40:9100",
    /// "cups:Receipt_80", "usb:/dev/usb/lp0"); empty: receipts are PDF
    /// documents (receiptPrinter or the print dialog).
    [[nodiscard]] QString thermalPrinter() const;
    void setThermalPrinter(const QString &address);
    /// The thermal printer's paper in millimetres: 58 or 80 (the start);
    /// any other width is ignored.
    [[nodiscard]] int paperWidth() const;
    void setPaperWidth(int millimetres);
    /// Whether the cash drawer on the thermal printer opens after a cash sale.
    [[nodiscard]] bool drawerKick() const;
    void setDrawerKick(bool kick);

signals:
    void changed();
    /// Only the window mode changed (the window follows it at once).
    void fullScreenChanged();

private:
    std::shared_ptr<PreferenceStore> m_preferences;
};

} // namespace brimvale
