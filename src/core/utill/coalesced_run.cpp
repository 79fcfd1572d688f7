#include "coalesced_run.h"

#include "logging.h"

#include <QPointer>

namespace brimvale {

QCoro::Task<void> CoalescedRun::runLoop() {
    QPointer<CoalescedRun> self(this);
    m_running = true;
    do {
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
