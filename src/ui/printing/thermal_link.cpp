/*
 * Reads a printer address from its setting and carries finished bytes to it. ThermalAddress::parse
 * picks the kind, and sendToThermalPrinter chooses the transport by it. The network and device
 * senders are coroutines built on one loop: test the state, give up if the deadline has passed,
 * arm a Wake with the time left, await it, then test again. A wake-up says only that something may
 * have changed, so the state decides, not the signal. Failures found by these senders are logged
 * and returned as a PrintResult, not thrown.
 */
#include "thermal_link.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "thermal_wake.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace brimvale {

namespace {

PrintResult failed(const ThermalAddress &address, QString reason) {
    qCWarning(lcApp).noquote() << "thermal printer" << address.text() << "failed:" << reason;
    return {PrintResult::Outcome::Failed, address.name(), std::move(reason)};
}

// Time left for Wake::arm, held at 0 or above because it becomes a timer interval; 0 wakes the
// flow as soon as the event loop runs.
std::chrono::milliseconds remaining(const QDeadlineTimer &deadline) {
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

// The text is split at its first colon only, since the rest may hold more: "TCP:
// till-printer:9101" gives scheme "tcp" and rest "till-printer:9101". Without a colon the scheme
// stays empty, matches no kind and ends in the last error. The QString alternative is an error
// text, not an address.
std::variant<ThermalAddress, QString> ThermalAddress::parse(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QString scheme = colon < 0 ? QString() : trimmed.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : trimmed.mid(colon + 1).trimmed();
    ThermalAddress address;
    address.target = rest;
    if (scheme == QLatin1String("tcp")) {
        address.kind = Kind::Network;
        QString host = rest;
        QString port;
        // "[fe80::1]:9101" has its closing bracket at index 8, so host is the 7 characters
        // "fe80::1" and port is "9101". After the bracket, only a colon or the end of the text is
        // accepted.
        if (rest.startsWith(QLatin1Char('['))) { // [IPv6]:port
            const qsizetype close = rest.indexOf(QLatin1Char(']'));
            if (close < 0)
                return getTranslated(QStringLiteral("thermal_address_unclosed")).arg(text);
            host = rest.mid(1, close - 1);
            const QString after = rest.mid(close + 1);
            if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
                return getTranslated(QStringLiteral("thermal_address_not_host_port")).arg(text);
            port = after.mid(1);
        } else if (rest.count(QLatin1Char(':')) == 1) {
            host = rest.section(QLatin1Char(':'), 0, 0);
            port = rest.section(QLatin1Char(':'), 1);
        } else if (rest.count(QLatin1Char(':')) > 1) {
            return getTranslated(QStringLiteral("thermal_address_ipv6")).arg(text);
        }
        if (host.isEmpty() || host.contains(QLatin1Char(' ')) || host.contains(QLatin1Char('/')))
            return getTranslated(QStringLiteral("thermal_address_no_host")).arg(text);
        // The trailing-colon test catches "till-printer:", whose port is empty: that is an error,
        // while "till-printer" with no colon keeps the default port.
        if (rest.endsWith(QLatin1Char(':')) || !port.isEmpty()) {
            bool ok = false;
            const uint number = port.toUInt(&ok);
            // 0 and 65536 are refused before the cast to quint16, which would turn 65536 into 0.
            if (!ok || number == 0 || number > 65535)
                return getTranslated(QStringLiteral("thermal_address_no_port")).arg(text);
            address.port = quint16(number);
        }
        address.target = host;
        return address;
    }
    if (scheme == QLatin1String("cups")) {
        address.kind = Kind::Cups;
        // CUPS queue names have no blanks, slashes or '#'.
        if (rest.isEmpty() || rest.contains(QLatin1Char(' ')) || rest.contains(QLatin1Char('/')) ||
            rest.contains(QLatin1Char('#')))
            return getTranslated(QStringLiteral("thermal_queue_name_invalid")).arg(rest);
        return address;
    }
    if (scheme == QLatin1String("usb")) {
        address.kind = Kind::Usb;
        if (!rest.startsWith(QLatin1Char('/')))
            return getTranslated(QStringLiteral("thermal_device_needs_path"));
        return address;
    }
    return getTranslated(QStringLiteral("thermal_address_no_kind")).arg(text);
}

QString ThermalAddress::text() const {
    switch (kind) {
    case Kind::Network:
        // The port is written out even when the setting left it out: "tcp:till-printer" comes back
        // as "tcp:till-printer:9100".
        return QStringLiteral("tcp:") + name();
    case Kind::Cups:
        return QStringLiteral("cups:") + target;
    case Kind::Usb:
        return QStringLiteral("usb:") + target;
    }
    return {};
}

QString ThermalAddress::name() const {
    if (kind != Kind::Network)
        return target;
    // A colon in the host means IPv6, which gets its brackets back so that the port stays
    // separable and parse can read the text again.
    const QString host = target.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(target) : target;
    return host + QLatin1Char(':') + QString::number(port);
}

QCoro::Task<PrintResult> sendToThermalPrinter(ThermalAddress address, QByteArray bytes,
                                              ThermalTimeouts timeouts) {
    // Each case moves the address and bytes into its transport. The result after the switch is
    // reached only with a value outside the enum.
    switch (address.kind) {
    case ThermalAddress::Kind::Network:
        co_return co_await thermal::sendOverNetwork(std::move(address), std::move(bytes), timeouts);
    case ThermalAddress::Kind::Cups:
        co_return co_await thermal::sendToCupsQueue(std::move(address), std::move(bytes), timeouts);
    case ThermalAddress::Kind::Usb:
        co_return co_await thermal::sendToDevice(std::move(address), std::move(bytes), timeouts);
    }
    co_return PrintResult{};
}

namespace thermal {

QCoro::Task<PrintResult> sendOverNetwork(ThermalAddress address, QByteArray bytes, ThermalTimeouts timeouts) {
    const QString at = address.name();
    auto socket = std::make_unique<QTcpSocket>();
    auto wake = std::make_unique<Wake>();
    // These signals all lead to the same poke. Wake queues its own signal, so a change that
    // happens before the co_await is not lost: woke cannot fire until control is back in the event
    // loop.
    QObject::connect(socket.get(), &QAbstractSocket::connected, wake.get(), &Wake::poke);
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, wake.get(), &Wake::poke);
    QObject::connect(socket.get(), &QAbstractSocket::bytesWritten, wake.get(), &Wake::poke);
    QObject::connect(socket.get(), &QAbstractSocket::stateChanged, wake.get(), &Wake::poke);
    socket->connectToHost(address.target, address.port, QIODevice::WriteOnly);

    const QDeadlineTimer connectDeadline(timeouts.connect);
    while (socket->state() != QAbstractSocket::ConnectedState) {
        // connectToHost leaves the unconnected state when it starts, so finding that state here
        // means the attempt has ended in an error.
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            switch (socket->error()) {
            case QAbstractSocket::ConnectionRefusedError:
                co_return failed(address, getTranslated(QStringLiteral("thermal_refused")).arg(at));
            case QAbstractSocket::HostNotFoundError:
                co_return failed(address,
                                 getTranslated(QStringLiteral("thermal_host_not_found")).arg(address.target));
            case QAbstractSocket::NetworkError:
            case QAbstractSocket::SocketTimeoutError:
                co_return failed(address, getTranslated(QStringLiteral("thermal_unreachable")).arg(at));
            default:
                co_return failed(address, getTranslated(QStringLiteral("thermal_unreachable_because"))
                                              .arg(at, socket->errorString()));
            }
        }
        if (connectDeadline.hasExpired()) {
            socket->abort();
            co_return failed(address, getTranslated(QStringLiteral("thermal_no_answer")).arg(at));
        }
        wake->arm(remaining(connectDeadline));
        co_await qCoro(wake.get(), &Wake::woke);
    }

    // What the system took from the socket; the socket forgets what it still
    // held when the connection breaks, so this is what tells.
    qint64 written = 0;
    // Wake's slot merely queues woke, while this lambda counts at once, so written is already up
    // to date when the loop below resumes, even though the lambda was connected later.
    QObject::connect(socket.get(), &QAbstractSocket::bytesWritten, socket.get(),
                     [&written](qint64 count) { written += count; });
    socket->write(bytes);
    qint64 seen = 0;
    QDeadlineTimer stall(timeouts.stall);
    while (written < bytes.size()) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            co_return failed(address, getTranslated(QStringLiteral("thermal_closed_early")).arg(at));
        if (stall.hasExpired()) {
            socket->abort();
            co_return failed(address, getTranslated(QStringLiteral("thermal_stalled")).arg(at));
        }
        wake->arm(remaining(stall));
        co_await qCoro(wake.get(), &Wake::woke);
        // Only real progress restarts the limit; other wake-ups leave it running. With a stall
        // limit of 10 s, a receipt taken in pieces every 4 s goes on as long as it needs, while 10
        // s without a byte ends it.
        if (written > seen) {
            seen = written;
            stall.setRemainingTime(timeouts.stall);
        }
    }
    // Everything is with the system now; closing hands the rest over.
    socket->disconnectFromHost();
    // The outcome no longer depends on this wait: if closing takes longer than the stall limit,
    // the connection is aborted and the receipt still counts as printed.
    const QDeadlineTimer closing(timeouts.stall);
    while (socket->state() != QAbstractSocket::UnconnectedState && !closing.hasExpired()) {
        wake->arm(remaining(closing));
        co_await qCoro(wake.get(), &Wake::woke);
    }
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    co_return PrintResult{PrintResult::Outcome::Printed, address.name(), {}};
}

QCoro::Task<PrintResult> sendToDevice(ThermalAddress address, QByteArray bytes, ThermalTimeouts timeouts) {
    const QString &device = address.target;
    if (!address.target.startsWith(QLatin1Char('/')))
        co_return failed(address, getTranslated(QStringLiteral("thermal_device_not_full_path")).arg(device));
    // Write only; never create or truncate anything, and never block the
    // counter on a printer that does not take data.
    const int fd =
        ::open(address.target.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
            co_return failed(address, getTranslated(QStringLiteral("thermal_device_missing")).arg(device));
        case EACCES:
        case EPERM:
            co_return failed(address,
                             getTranslated(QStringLiteral("thermal_device_not_writable")).arg(device));
        case ENXIO:
        case ENODEV:
            co_return failed(address, getTranslated(QStringLiteral("thermal_device_off")).arg(device));
        case EISDIR:
            co_return failed(address, getTranslated(QStringLiteral("thermal_device_folder")).arg(device));
        default:
            co_return failed(address, getTranslated(QStringLiteral("thermal_device_cannot_open"))
                                          .arg(device, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    // Closes the descriptor on every co_return below. It is declared before the notifier, so it is
    // destroyed after it and the notifier never watches a closed descriptor.
    const auto closeFd = std::unique_ptr<int, void (*)(int *)>(new int(fd), [](int *f) {
        ::close(*f);
        delete f;
    });
    // A printer is a character device; a file, a pipe or anything else at
    // the path takes no receipt, whatever opening it did.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode))
        co_return failed(address, getTranslated(QStringLiteral("thermal_device_not_a_printer")).arg(address.target));
    auto wake = std::make_unique<Wake>();
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    // A device that can take data keeps a write notifier firing, so it is enabled only around the
    // wait for a full device.
    notifier->setEnabled(false);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, wake.get(), &Wake::poke);
    qsizetype written = 0;
    QDeadlineTimer stall(timeouts.stall);
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
            stall.setRemainingTime(timeouts.stall);
            continue;
        }
        // A write of 0 bytes sets no errno and is treated as a full device: wait, then try again.
        const int error = n < 0 ? errno : EAGAIN;
        if (error == EINTR)
            continue;
        if (error != EAGAIN && error != EWOULDBLOCK)
            co_return failed(address, getTranslated(QStringLiteral("thermal_device_write_failed"))
                                          .arg(device, QString::fromLocal8Bit(std::strerror(error))));
        // Reached only when the write took nothing, so after the limit wakes the flow the device
        // gets one more try before the job is given up.
        if (stall.hasExpired())
            co_return failed(address, getTranslated(QStringLiteral("thermal_device_stalled")).arg(device));
        notifier->setEnabled(true);
        wake->arm(remaining(stall));
        co_await qCoro(wake.get(), &Wake::woke);
        notifier->setEnabled(false);
    }
    co_return PrintResult{PrintResult::Outcome::Printed, address.name(), {}};
}

} // namespace thermal

} // namespace brimvale
