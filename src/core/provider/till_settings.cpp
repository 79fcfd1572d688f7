#include "till_settings.h"

#include "logging.h"
#include "platform/preference_store.h"

namespace brimvale {

namespace {
void keep(bool written, const char *what) {
    if (!written)
        qCWarning(lcApp) << "the till's" << what << "could not be kept; it holds until the program ends";
}
} // namespace

TillSettings::TillSettings(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences ? std::move(preferences) : std::make_shared<PreferenceStore>(QString())) {}

QString TillSettings::paymentMethod() const { return paymentMethodKey(method()); }

PaymentMethod TillSettings::method() const {
    return paymentMethodOf(m_preferences->getString(kPaymentMethodKey).value_or(QString()))
        .value_or(PaymentMethod::Cash);
}

void TillSettings::setPaymentMethod(const QString &key) {
    if (!paymentMethodOf(key) || key == paymentMethod())
        return;
    keep(m_preferences->setString(kPaymentMethodKey, key), "payment method");
    emit changed();
}

bool TillSettings::printAfterSale() const { return m_preferences->getBool(kPrintAfterSaleKey).value_or(false); }

void TillSettings::setPrintAfterSale(bool print) {
    if (print == printAfterSale())
        return;
    keep(m_preferences->setBool(kPrintAfterSaleKey, print), "receipt setting");
    emit changed();
}

QString TillSettings::receiptPrinter() const {
    return m_preferences->getString(kReceiptPrinterKey).value_or(QString());
}

void TillSettings::setReceiptPrinter(const QString &printer) {
    if (printer == receiptPrinter())
        return;
    keep(printer.isEmpty() ? m_preferences->remove(kReceiptPrinterKey)
                           : m_preferences->setString(kReceiptPrinterKey, printer),
         "receipt printer");
    emit changed();
}

bool TillSettings::fullScreen() const { return m_preferences->getBool(kFullScreenKey).value_or(false); }

void TillSettings::setFullScreen(bool fullScreen) {
    if (fullScreen == this->fullScreen())
        return;
    keep(m_preferences->setBool(kFullScreenKey, fullScreen), "window mode");
    emit fullScreenChanged();
    emit changed();
}

} // namespace brimvale
