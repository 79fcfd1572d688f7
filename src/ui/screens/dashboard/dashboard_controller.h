#pragma once

#include "platform/connectivity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <functional>

namespace brimvale {

/// The dashboard bar's clock and online badge, refreshed once a second.
class DashboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(DashboardController)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
public:
    using Clock = std::function<QDateTime()>;

    explicit DashboardController(QObject *parent = nullptr);
    DashboardController(Connectivity *connectivity, Clock clock, QObject *parent = nullptr);

    [[nodiscard]] bool online() const { return m_online; }
    [[nodiscard]] QString clockText() const { return m_clockText; }

    /// The clock's text for `time`: "HH:mm:ss dd/MM/yyyy".
    [[nodiscard]] static QString formatClock(const QDateTime &time);

    /// The system back action: refused here.
    Q_INVOKABLE void backPressed();
    /// One tick of the timer (tests call it directly).
    void tick();

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<void> _checkConnectivity();

    Connectivity *m_connectivity;
    Clock m_clock;
    bool m_online = true;
    QString m_clockText;
    QTimer m_timer;
};

} // namespace brimvale
