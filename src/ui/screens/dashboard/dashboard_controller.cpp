#include "dashboard_controller.h"

#include "di_container.h"
#include "logging.h"
#include "platform/clock.h"

#include <QDateTime>

namespace brimvale {

DashboardController::DashboardController(QObject *parent)
    : DashboardController(sl().get<OnlineStatus>().get(), brimvale::Clock::nowOf(sl().get<brimvale::Clock>()), parent) {}

DashboardController::DashboardController(OnlineStatus *status, Clock clock, QObject *parent)
    : QObject(parent)
    , m_status(status)
    , m_clock(std::move(clock))
    , m_clockText(formatClock(m_clock())) {
    connect(m_status, &OnlineStatus::onlineChanged, this, &DashboardController::changed);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &DashboardController::tick);
    m_timer.start();
}

QString DashboardController::formatClock(const QDateTime &time) {
    return time.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"));
}

void DashboardController::tick() {
    m_clockText = formatClock(m_clock());
    emit changed();
}

void DashboardController::backPressed() { qCInfo(lcUi) << "Back button pressed"; }

} // namespace brimvale
