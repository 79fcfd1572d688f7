/*
 * Turns each answer of the connectivity service into the online, wireless and known flags, and
 * signals a flag only when it changes.
 */
#include "online_status.h"

namespace brimvale {

OnlineStatus::OnlineStatus(Connectivity &connectivity, QObject *parent)
    : QObject(parent) {
    connectivity.listen(this, [this](const ConnectionKinds &kinds) { report(kinds); });
}

void OnlineStatus::report(const ConnectionKinds &kinds) {
    m_kinds = kinds;
    const bool online = Connectivity::hasConnection(kinds);
    // The first kind is the preferred link, as the notices read it.
    const bool wireless = !kinds.isEmpty() && Connectivity::isWirelessKind(kinds.first());
    // The old value is kept because m_known turns true before the signals go out: a slot on
    // onlineChanged() already reads known() as true.
    const bool wasKnown = m_known;
    m_known = true;
    if (online != m_online) {
        m_online = online;
        emit onlineChanged();
    }
    if (wireless != m_wireless) {
        m_wireless = wireless;
        emit wirelessChanged();
    }
    if (!wasKnown)
        emit knownChanged();
    emit kindsReported(kinds);
}

} // namespace brimvale
