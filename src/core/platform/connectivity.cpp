/*
 * Reports which kinds of network connection the machine has and tells listeners when they change.
 * listen() subscribes to the change signal and queues a first report of the current state. That
 * subscription also starts the one-second poll in SystemConnectivity, which compares each reading
 * with the last one and emits only on a difference. The poll stops itself once nobody is connected
 * to the signal.
 */
#include "connectivity.h"

#include "logging.h"

#include <QMetaMethod>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPointer>

namespace brimvale {

namespace {

QCoro::Task<void> reportCurrent(QPointer<Connectivity> service, QPointer<QObject> receiver,
                                Connectivity::Listener listener) {
    // Either object may be destroyed while this waits, so both guarded pointers are tested before
    // the listener runs.
    const ConnectionKinds kinds = co_await service->checkConnectivity();
    if (service && receiver)
        listener(kinds);
}

} // namespace

QMetaObject::Connection Connectivity::listen(QObject *receiver, Listener listener) {
    // Subscribed before the first report is queued, so no change in between is missed. With the
    // receiver as context, the connection ends when it is destroyed.
    auto connection = connect(this, &Connectivity::connectivityChanged, receiver, listener);
    // The first report is the state at subscription time.
    QPointer<Connectivity> self(this);
    QPointer<QObject> guard(receiver);
    // Runs from the event loop, so listen() has returned before the first report, and is dropped
    // if the receiver is gone by then.
    QTimer::singleShot(0, receiver, [self, guard, listener] {
        if (self)
            reportCurrent(self, guard, listener);
    });
    return connection;
}

// Other alone, such as a tunnel interface, does not count as a connection, and neither does None.
bool Connectivity::hasConnection(const ConnectionKinds &kinds) {
    for (ConnectionKind kind : kinds)
        if (kind == ConnectionKind::Wifi || kind == ConnectionKind::Mobile || kind == ConnectionKind::Ethernet)
            return true;
    return false;
}

QString Connectivity::kindName(ConnectionKind kind) {
    switch (kind) {
    case ConnectionKind::None: return QStringLiteral("none");
    case ConnectionKind::Wifi: return QStringLiteral("wifi");
    case ConnectionKind::Mobile: return QStringLiteral("mobile");
    case ConnectionKind::Ethernet: return QStringLiteral("ethernet");
    case ConnectionKind::Other: return QStringLiteral("other");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

SystemConnectivity::SystemConnectivity(QObject *parent) : Connectivity(parent) {
    // The timer is only set up here; connectNotify() starts it.
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &SystemConnectivity::poll);
    // Without a backend there are no reachability reports, and the poll alone notices changes.
    if (QNetworkInformation::loadDefaultBackend()) {
        if (auto *info = QNetworkInformation::instance())
            connect(info, &QNetworkInformation::reachabilityChanged, this, &SystemConnectivity::poll);
    }
}

QCoro::Task<ConnectionKinds> SystemConnectivity::checkConnectivity() { co_return currentKinds(); }

ConnectionKinds SystemConnectivity::currentKinds() {
    // Flags rather than a list, so two wired interfaces still give one Ethernet entry.
    bool wifi = false, mobile = false, ethernet = false, other = false;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString name = interface.name();
        switch (interface.type()) {
        case QNetworkInterface::Wifi:
        case QNetworkInterface::Ieee80216:
            wifi = true;
            break;
        case QNetworkInterface::Ethernet:
            // Mobile broadband modems show up as Ethernet-like "wwan" links.
            if (name.startsWith(QLatin1String("wwan")))
                mobile = true;
            else
                ethernet = true;
            break;
        case QNetworkInterface::Ppp:
            mobile = true;
            break;
        default:
            other = true;
            break;
        }
    }
    // The transport medium can only add a kind; it never removes one found among the interfaces.
    if (auto *info = QNetworkInformation::instance()) {
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::WiFi: wifi = true; break;
        case QNetworkInformation::TransportMedium::Cellular: mobile = true; break;
        case QNetworkInformation::TransportMedium::Ethernet: ethernet = true; break;
        default: break;
        }
    }
    // The fixed order makes lists comparable whatever order the interfaces came in: wired and
    // Wi-Fi together always give {Wifi, Ethernet}, so poll() sees no false change.
    ConnectionKinds kinds;
    if (wifi)
        kinds << ConnectionKind::Wifi;
    if (mobile)
        kinds << ConnectionKind::Mobile;
    if (ethernet)
        kinds << ConnectionKind::Ethernet;
    if (other)
        kinds << ConnectionKind::Other;
    if (kinds.isEmpty())
        kinds << ConnectionKind::None;
    return kinds;
}

void SystemConnectivity::connectNotify(const QMetaMethod &signal) {
    if (signal == QMetaMethod::fromSignal(&Connectivity::connectivityChanged) && !m_poll.isActive()) {
        // The baseline is read before polling starts, so the first tick reports only what changed
        // since then. A further listener finds the timer running and leaves the baseline alone.
        m_last = currentKinds();
        m_poll.start();
    }
}

void SystemConnectivity::poll() {
    // Disconnecting does not stop the timer; the next tick finds no listener and does. A later
    // subscription starts it again with a fresh baseline.
    if (!isSignalConnected(QMetaMethod::fromSignal(&Connectivity::connectivityChanged))) {
        m_poll.stop();
        return;
    }
    const ConnectionKinds kinds = currentKinds();
    if (kinds == m_last)
        return;
    // Saved before the signal, so a poll triggered from within a slot does not report the same
    // change twice.
    m_last = kinds;
    qCDebug(lcPlatform) << "connectivity changed:" << kinds.size() << "kinds, first"
                        << kindName(kinds.value(0));
    emit connectivityChanged(kinds);
}

} // namespace brimvale
