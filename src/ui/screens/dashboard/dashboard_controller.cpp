#include "dashboard_controller.h"

#include "di_container.h"
#include "logging.h"
#include "platform/clock.h"
#include "utill/detach.h"

#include <QDateTime>
#include <QPointer>

namespace brimvale {

DashboardController::DashboardController(QObject *parent)
    : DashboardController(sl().get<Connectivity>().get(), brimvale::Clock::nowOf(sl().get<brimvale::Clock>()), parent) {}

DashboardController::DashboardController(Connectivity *connectivity, Clock clock, QObject *parent)
    : QObject(parent)
    , m_connectivity(connectivity)
    , m_clock(std::move(clock))
    , m_clockText(formatClock(m_clock())) {
    detach(_checkConnectivity(), "the connectivity check");
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &DashboardController::tick);
    m_timer.start();
}

QString DashboardController::formatClock(const QDateTime &time) {
    return time.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"));
}

void DashboardController::tick() {
    detach(_checkConnectivity(), "the connectivity check");
    m_clockText = formatClock(m_clock());
    emit changed();
}

void DashboardController::backPressed() { qCInfo(lcUi) << "Back button pressed"; }

QCoro::Task<void> DashboardController::_checkConnectivity() {
    QPointer<DashboardController> self(this);
    const ConnectionKinds kinds = co_await m_connectivity->checkConnectivity();
    // A late answer for a closed dashboard is dropped.
    if (!self)
        co_return;
    const bool online = Connectivity::hasConnection(kinds);
    if (online != m_online) {
        m_online = online;
        emit changed();
    }
}

} // namespace brimvale
