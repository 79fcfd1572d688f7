#pragma once

#include "platform/connectivity.h"

#include <QObject>

namespace brimvale {

/// Whether the counter is online, as the pages show it: one subscription to
/// the connectivity service for the whole client, read by every page instead
/// of each page asking on a timer of its own.
///
/// `online` is any link (Wi-Fi, mobile data or wired); `wireless` is Wi-Fi or
/// mobile data alone, the flag the splash page's notices follow. Until the
/// first answer arrives both read true and `known` is false.
class OnlineStatus : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineStatus)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(bool wireless READ wireless NOTIFY wirelessChanged)
    Q_PROPERTY(bool known READ known NOTIFY knownChanged)
public:
    /// Listens to `connectivity`, which must outlive this object.
    explicit OnlineStatus(Connectivity &connectivity, QObject *parent = nullptr);

    [[nodiscard]] bool online() const { return m_online; }
    [[nodiscard]] bool wireless() const { return m_wireless; }
    [[nodiscard]] bool known() const { return m_known; }
    /// The kinds of the last answer (empty before the first).
    [[nodiscard]] const ConnectionKinds &kinds() const { return m_kinds; }

signals:
    void onlineChanged();
    void wirelessChanged();
    void knownChanged();
    /// Every answer of the connectivity service, changed or not.
    void kindsReported(const brimvale::ConnectionKinds &kinds);

private:
    void report(const ConnectionKinds &kinds);

    ConnectionKinds m_kinds;
    bool m_online = true;
    bool m_wireless = true;
    bool m_known = false;
};

} // namespace brimvale
