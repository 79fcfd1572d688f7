/*
 * Exposes a countdown that starts by itself and signals each new value.
 */
#pragma once

#include <QObject>
#include <QTimer>

namespace brimvale {

/// A thirty-second countdown ticking once a second from construction.
class TimerProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimerProvider)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY changed)
public:
    explicit TimerProvider(QObject *parent = nullptr);

    [[nodiscard]] int remainingSeconds() const { return m_remainingSeconds; }
    // Stays true for about a second after the count reaches 0, since the next tick is what stops
    // the timer.
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }
    void startTimer();

signals:
    void changed();

private:
    void tick();

    int m_remainingSeconds = 30;
    QTimer m_timer;
};

} // namespace brimvale
