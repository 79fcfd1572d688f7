#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace brimvale {

/// The kinds of connection a machine can have, as the pages tell them apart.
enum class ConnectionKind { None, Wifi, Mobile, Ethernet, Other };
using ConnectionKinds = QList<ConnectionKind>;

/// The network-connectivity service: the machine's current connection kinds
/// and a stream of changes. A machine without any connection reports
/// {ConnectionKind::None}, never an empty list.
class Connectivity : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Connectivity)
public:
    using Listener = std::function<void(const ConnectionKinds &)>;

    using QObject::QObject;

    /// The current kinds, most preferred first.
    [[nodiscard]] virtual QCoro::Task<ConnectionKinds> checkConnectivity() = 0;

    /// Calls `listener` (while `receiver` lives) with the current kinds right
    /// after subscribing, then with every change.
    QMetaObject::Connection listen(QObject *receiver, Listener listener);

    /// Wi-Fi or mobile data.
    [[nodiscard]] static bool isWirelessKind(ConnectionKind kind) {
        return kind == ConnectionKind::Wifi || kind == ConnectionKind::Mobile;
    }
    /// Any of Wi-Fi, mobile data or wired Ethernet in the list.
    [[nodiscard]] static bool hasConnection(const ConnectionKinds &kinds);
    [[nodiscard]] static QString kindName(ConnectionKind kind);

signals:
    void connectivityChanged(const brimvale::ConnectionKinds &kinds);
};

/// Connection kinds read from the network interfaces that are up and
/// running (loopback excluded), refined by the system's transport medium
/// where a backend reports one. Changes are noticed by a poll every second
/// while someone listens, and at once on reachability reports.
class SystemConnectivity final : public Connectivity {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject *parent = nullptr);

    [[nodiscard]] QCoro::Task<ConnectionKinds> checkConnectivity() override;
    /// The kinds right now (a quick, blocking read of the interface list).
    [[nodiscard]] static ConnectionKinds currentKinds();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void poll();

    QTimer m_poll;
    ConnectionKinds m_last;
};

/// A connectivity service whose kinds the test sets.
class FakeConnectivity final : public Connectivity {
    Q_OBJECT
public:
    explicit FakeConnectivity(ConnectionKinds kinds = {ConnectionKind::Wifi}, QObject *parent = nullptr)
        : Connectivity(parent)
        , m_kinds(std::move(kinds)) {}

    [[nodiscard]] QCoro::Task<ConnectionKinds> checkConnectivity() override {
        ++m_checks;
        co_return m_kinds;
    }
    /// How many times the current kinds were asked for.
    [[nodiscard]] int checks() const { return m_checks; }
    /// Sets the kinds and reports them as a change.
    void setKinds(ConnectionKinds kinds) {
        m_kinds = std::move(kinds);
        emit connectivityChanged(m_kinds);
    }
    /// Reports `kinds` on the stream without changing the current answer.
    void emitEvent(const ConnectionKinds &kinds) { emit connectivityChanged(kinds); }

private:
    ConnectionKinds m_kinds;
    int m_checks = 0;
};

} // namespace brimvale
