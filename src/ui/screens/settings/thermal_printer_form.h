#pragma once

#include "provider/till_settings.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace brimvale {

/// The thermal printer section of the settings: the till's printer address
/// split into its kind (off, network, CUPS queue, USB device) and the text
/// the cashier types, and put back together when either changes.
class ThermalPrinterForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ThermalPrinterForm)
    Q_PROPERTY(brimvale::TillSettings *till READ till WRITE setTill NOTIFY changed REQUIRED)
    /// The kind of the saved address (Kind).
    Q_PROPERTY(int kind READ kind NOTIFY changed)
    /// The saved address without its kind: "192.168.1.40:9100", "Receipt_80", "/dev/usb/lp0".
    Q_PROPERTY(QString target READ target NOTIFY changed)
public:
    enum Kind { Off, Network, Cups, Usb };
    Q_ENUM(Kind)

    explicit ThermalPrinterForm(QObject *parent = nullptr);

    [[nodiscard]] TillSettings *till() const { return m_till; }
    void setTill(TillSettings *till);
    [[nodiscard]] int kind() const;
    [[nodiscard]] QString target() const;

    /// Saves the printer of `kind` at `target` (Off: none). Returns why it
    /// cannot be saved, or an empty text when it was.
    Q_INVOKABLE QString save(int kind, const QString &target);
    /// An example of what to type for `kind`.
    Q_INVOKABLE static QString example(int kind);

signals:
    void changed();

private:
    QPointer<TillSettings> m_till;
    QMetaObject::Connection m_tillChanged;
};

} // namespace brimvale
