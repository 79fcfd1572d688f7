/*
 * Drives the countdown: each timeout takes one second off and emits changed, and the timeout that
 * finds zero stops the timer silently.
 */
#include "timer_provider.h"

namespace brimvale {

TimerProvider::TimerProvider(QObject *parent) : QObject(parent) {
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TimerProvider::tick);
    startTimer();
}

void TimerProvider::startTimer() { m_timer.start(); }

void TimerProvider::tick() {
    if (m_remainingSeconds == 0) {
        m_timer.stop();
        return;
    }
    --m_remainingSeconds;
    emit changed();
}

} // namespace brimvale
