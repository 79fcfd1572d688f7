#include "coalesced_run.h"

#include "logging.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace brimvale {

QCoro::Task<void> CoalescedRun::runLoop() {
    QPointer<CoalescedRun> self(this);
    m_running = true;
    do {
        if (m_runCount > 0 && m_spacing.count() > 0) {
            const auto since = std::chrono::milliseconds(m_lastStart.elapsed());
            if (since < m_spacing) {
                co_await QCoro::sleepFor(m_spacing - since);
                if (!self)
                    co_return;
            }
        }
        m_lastStart.start();
        m_pending = false;
        ++m_runCount;
        try {
            co_await m_operation();
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "unhandled error:" << e.what();
        }
        if (!self)
            co_return;
    } while (m_pending);
    m_running = false;
    emit idle();
}

} // namespace brimvale
