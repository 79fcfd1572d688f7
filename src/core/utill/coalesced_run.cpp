/*
 * Drives the loop behind request(): wait out the spacing, run the operation, and go round again if
 * requests came in meanwhile. m_running stays set during the wait too, so a request then starts no
 * second loop.
 */
#include "coalesced_run.h"

#include "logging.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace brimvale {

QCoro::Task<void> CoalescedRun::runLoop() {
    QPointer<CoalescedRun> self(this);
    m_running = true;
    do {
        if (m_runCount > 0 && !m_hurry) {
            const auto since = std::chrono::milliseconds(m_lastStart.elapsed());
            // Both are measured from the last start: a 200 ms run with m_timesLastRun 4 gives 200
            // * 5 = 1000 ms, which is 800 ms after its end.
            const auto spacing = std::max(m_spacing, m_lastLength * (1 + m_timesLastRun));
            if (since < spacing) {
                m_wait.start(spacing - since);
                co_await qCoro(this, &CoalescedRun::spacingEnded);
                if (!self)
                    co_return;
            }
        }
        m_hurry = false;
        m_lastStart.start();
        // Cleared before the operation is called, so a request made during the run still brings
        // another one.
        m_pending = false;
        ++m_runCount;
        try {
            co_await m_operation();
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "unhandled error:" << e.what();
        }
        // The holder may have been destroyed while the operation ran; no member may be touched
        // then.
        if (!self)
            co_return;
        m_lastLength = std::chrono::milliseconds(m_lastStart.elapsed());
    } while (m_pending);
    m_hurry = false;
    m_running = false;
    emit idle();
}

void CoalescedRun::hurry() {
    if (m_wait.isActive()) {
        m_wait.stop();
        emit spacingEnded();
    } else if (m_running) {
        m_hurry = true; // the run under way is followed at once
    }
}

} // namespace brimvale
