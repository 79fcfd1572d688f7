/*
 * Splits the till's one printer address into a kind and a target for the form, and joins them
 * again on save. The form keeps no copy: kind() and target() read the till's text anew, so they
 * cannot disagree with it. save() has the joined text parsed before the till is changed.
 */
#include "thermal_printer_form.h"

#include "localization/app_localization.h"
#include "printing/thermal_link.h"

namespace brimvale {

namespace {
// Indexed by Kind, so the order must follow the enum. The empty entry for Off is a prefix of any
// text, which is why kind() starts at Network.
constexpr const char *kSchemes[] = {"", "tcp:", "cups:", "usb:"};
} // namespace

ThermalPrinterForm::ThermalPrinterForm(QObject *parent)
    : QObject(parent) {}

void ThermalPrinterForm::setTill(TillSettings *till) {
    if (till == m_till)
        return;
    // Otherwise a replaced till would go on emitting changed() here.
    disconnect(m_tillChanged);
    m_till = till;
    if (till)
        m_tillChanged = connect(till, &TillSettings::changed, this, &ThermalPrinterForm::changed);
    emit changed();
}

int ThermalPrinterForm::kind() const {
    const QString address = m_till ? m_till->thermalPrinter() : QString();
    for (int kind = Network; kind <= Usb; ++kind)
        if (address.startsWith(QLatin1String(kSchemes[kind]), Qt::CaseInsensitive))
            return kind;
    return Off;
}

QString ThermalPrinterForm::target() const {
    const int current = kind();
    if (current == Off || !m_till)
        return {};
    // "cups:Receipt_80" loses its 5 prefix characters and leaves "Receipt_80".
    return m_till->thermalPrinter().mid(qsizetype(qstrlen(kSchemes[current])));
}

QString ThermalPrinterForm::save(int kind, const QString &target) {
    if (!m_till)
        return getTranslated(QStringLiteral("thermal_no_till_settings"));
    if (kind == Off) {
        m_till->setThermalPrinter(QString());
        return {};
    }
    if (kind < Network || kind > Usb)
        return getTranslated(QStringLiteral("thermal_choose_connection"));
    const auto parsed = ThermalAddress::parse(QLatin1String(kSchemes[kind]) + target.trimmed());
    // An empty error needs a text of its own, as an empty return means saved.
    if (const QString *error = std::get_if<QString>(&parsed))
        return error->isEmpty() ? getTranslated(QStringLiteral("thermal_type_address")) : *error;
    m_till->setThermalPrinter(std::get<ThermalAddress>(parsed).text());
    return {};
}

QString ThermalPrinterForm::example(int kind) {
    switch (kind) {
    case Network:
        return QStringLiteral("192.168.1.40:9100");
    case Cups:
        return QStringLiteral("Receipt_80");
    case Usb:
        return QStringLiteral("/dev/usb/lp0");
    default:
        return {};
    }
}

} // namespace brimvale
