/*
 * Reads and writes the till's settings straight through the preference store, with no copy of them
 * in this class. Each getter supplies a default for a missing value. Each setter compares the new
 * value with what its getter returns, and only a real change is written and signalled. A failed
 * write is logged by keep, and the signal still goes out.
 */
#include "till_settings.h"

#include "logging.h"
#include "platform/preference_store.h"

namespace brimvale {

namespace {
// Takes the result of the store call, so the write has already been tried when this runs; what
// names the setting in the warning.
void keep(bool written, const char *what) {
    if (!written)
        qCWarning(lcApp) << "the till's" << what << "could not be kept; it holds until the program ends";
}
} // namespace

// A null store is replaced here, so the other methods can use m_preferences unchecked.
TillSettings::TillSettings(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences ? std::move(preferences) : std::make_shared<PreferenceStore>(QString())) {}

QString TillSettings::paymentMethod() const { return paymentMethodKey(method()); }

// Both a missing value and a stored text that names no method end up as Cash.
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
    // Clearing the printer removes the key, and the getter's fallback then reports it as empty.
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
    // The fullScreen property notifies through this signal; changed follows for listeners that
    // watch the settings as a whole.
    emit fullScreenChanged();
    emit changed();
}

QString TillSettings::thermalPrinter() const {
    return m_preferences->getString(kThermalPrinterKey).value_or(QString());
}

void TillSettings::setThermalPrinter(const QString &address) {
    // Trimmed before the comparison, so the same address with stray spaces counts as no change,
    // and one made only of spaces clears the setting.
    const QString trimmed = address.trimmed();
    if (trimmed == thermalPrinter())
        return;
    keep(trimmed.isEmpty() ? m_preferences->remove(kThermalPrinterKey)
                           : m_preferences->setString(kThermalPrinterKey, trimmed),
         "thermal printer");
    emit changed();
}

int TillSettings::paperWidth() const {
    const int width = int(m_preferences->getInt(kPaperWidthKey).value_or(kDefaultPaperWidth));
    // The stored number is checked on reading too: a stored 72 is reported as 80.
    return width == 58 || width == 80 ? width : kDefaultPaperWidth;
}

void TillSettings::setPaperWidth(int millimetres) {
    if ((millimetres != 58 && millimetres != 80) || millimetres == paperWidth())
        return;
    keep(m_preferences->setInt(kPaperWidthKey, millimetres), "paper width");
    emit changed();
}

bool TillSettings::drawerKick() const { return m_preferences->getBool(kDrawerKickKey).value_or(false); }

void TillSettings::setDrawerKick(bool kick) {
    if (kick == drawerKick())
        return;
    keep(m_preferences->setBool(kDrawerKickKey, kick), "cash drawer setting");
    emit changed();
}

} // namespace brimvale
