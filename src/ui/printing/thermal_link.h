#pragma once

#include "print_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <variant>

namespace brimvale {

/// Where the thermal receipt printer is, as the till setting writes it:
/// "tcp:192.168.1.40:9100" (port 9100 when left out), "cups:Receipt_80"
/// (a raw CUPS queue) or "usb:/dev/usb/lp0" (a printer device).
struct ThermalAddress {
    enum class Kind { Network, Cups, Usb };
    static constexpr quint16 kDefaultPort = 9100;

    Kind kind = Kind::Network;
    /// The host name or IP address, the queue name or the device path.
    QString target;
    quint16 port = kDefaultPort;

    /// The address, or why `text` is none (empty for an empty text: no
    /// thermal printer).
    [[nodiscard]] static std::variant<ThermalAddress, QString> parse(const QString &text);
    /// The setting's text for this address.
    [[nodiscard]] QString text() const;
    /// The printer as the cashier reads it: "192.168.1.40:9100", "Receipt_80", "/dev/usb/lp0".
    [[nodiscard]] QString name() const;

    friend bool operator==(const ThermalAddress &, const ThermalAddress &) = default;
};

/// How long a link waits: for the connection (or the print service) and for
/// the printer to take the next bytes once it has started.
struct ThermalTimeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds stall{10000};
};

/// Sends finished ESC/POS bytes to the printer at `address`; Printed with the
/// printer's name, or Failed with a reason that names it. Never blocks the
/// thread it runs on.
[[nodiscard]] QCoro::Task<PrintResult> sendToThermalPrinter(ThermalAddress address, QByteArray bytes,
                                                            ThermalTimeouts timeouts = {});

namespace thermal {
[[nodiscard]] QCoro::Task<PrintResult> sendOverNetwork(ThermalAddress address, QByteArray bytes,
                                                       ThermalTimeouts timeouts);
[[nodiscard]] QCoro::Task<PrintResult> sendToDevice(ThermalAddress address, QByteArray bytes,
                                                    ThermalTimeouts timeouts);
[[nodiscard]] QCoro::Task<PrintResult> sendToCupsQueue(ThermalAddress address, QByteArray bytes,
                                                       ThermalTimeouts timeouts);
} // namespace thermal

} // namespace brimvale
