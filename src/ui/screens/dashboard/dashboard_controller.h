#pragma once

#include "platform/clock.h"
#include "platform/online_status.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <functional>

namespace brimvale {

/// The dashboard bar's clock, refreshed once a second, and its online badge,
/// which follows the client's online state as it changes.
class DashboardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(DashboardController)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    /// What the bar works with, passed down by the page.
    Q_PROPERTY(brimvale::OnlineStatus *onlineStatus READ onlineStatus WRITE setOnlineStatus REQUIRED)
    Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock REQUIRED)
public:
    using Clock = std::function<QDateTime()>;

    /// Offline and on the wall clock until the page sets the online state and the clock.
    explicit DashboardController(QObject *parent = nullptr);
    DashboardController(OnlineStatus *status, Clock clock, QObject *parent = nullptr);

    [[nodiscard]] OnlineStatus *onlineStatus() const { return m_status; }
    void setOnlineStatus(OnlineStatus *status);
    [[nodiscard]] brimvale::Clock *clock() const { return m_counterClock; }
    void setClock(brimvale::Clock *clock);

    [[nodiscard]] bool online() const { return m_status && m_status->online(); }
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
    OnlineStatus *m_status = nullptr;
    Clock m_clock;
    brimvale::Clock *m_counterClock = nullptr;
    QString m_clockText;
    QTimer m_timer;
};

} // namespace brimvale
