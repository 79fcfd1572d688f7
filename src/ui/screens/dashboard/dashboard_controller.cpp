/*
 * Keeps a clock text and an online flag current for a bar by re-reading a replaceable time source
 * every second, with one shared signal, changed, telling of both.
 */
#include "dashboard_controller.h"

#include "relink.h"
#include "helper/date_converter.h"
#include "logging.h"
#include "platform/clock.h"

#include <QDateTime>

namespace brimvale {

DashboardController::DashboardController(QObject *parent)
    : DashboardController(nullptr, {}, parent) {}

// The text is filled in before the timer runs, so the first second isn't blank; this relies on
// m_clock being declared ahead of m_clockText.
DashboardController::DashboardController(OnlineStatus *status, Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_clockText(formatClock(m_clock())) {
    setOnlineStatus(status);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &DashboardController::tick);
    m_timer.start();
}

void DashboardController::setOnlineStatus(OnlineStatus *status) {
    if (relink(m_status, status, this, [this](OnlineStatus *next) {
            connect(next, &OnlineStatus::onlineChanged, this, &DashboardController::changed);
        }))
        emit changed();
}

void DashboardController::setClock(brimvale::Clock *clock) {
    // A null clock is ignored and the earlier time source stays in use.
    if (m_counterClock == clock || !clock)
        return;
    m_counterClock = clock;
    m_clock = brimvale::Clock::nowOf(clock);
    // Refreshes at once instead of showing the old source's time until the next timeout.
    tick();
}

QString DashboardController::formatClock(const QDateTime &time) {
    return brimvale::DateConverter::show(time, brimvale::DateConverter::Shown::Clock);
}

void DashboardController::tick() {
    m_clockText = formatClock(m_clock());
    emit changed();
}

void DashboardController::backPressed() { qCInfo(lcUi) << "Back button pressed"; }

} // namespace brimvale
