#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace brimvale::thermal {

/// What a printer link awaits: one signal for whatever it watches (socket,
/// device, worker thread) and for its own time limit; the link then reads
/// the state of what it watches. Pokes are gathered into one `woke` from
/// the event loop, so a wait never ends inside the signal that ended it and
/// never gets a second wake-up meant for the one before. (QCoro's signal wait
/// with a time-out frees its timer while the timer is still signalling, so
/// the limit is ours.)
class Wake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Wake)
public:
    Wake() {
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, &Wake::poke);
    }
    /// Something changed: wake the waiting flow (once for any number of pokes).
    void poke() {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                emit woke();
            },
            Qt::QueuedConnection);
    }
    /// The next wait ends at the latest after `limit`.
    void arm(std::chrono::milliseconds limit) { m_limit.start(limit); }

signals:
    void woke();

private:
    QTimer m_limit;
    bool m_pending = false;
};

} // namespace brimvale::thermal
