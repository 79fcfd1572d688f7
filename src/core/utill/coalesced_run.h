#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace brimvale {

/// Awaits `task` and drops its result (an operation for CoalescedRun made
/// of a read that returns what it read).
template <class T> QCoro::Task<void> discardResult(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}

/// Runs an operation on request so that at most one run is in flight and at
/// most one more is pending: requests that arrive during a run are merged
/// into one run after it. Every request is therefore followed by a run that
/// starts after it, so the result converges on the last request while a burst
/// of N requests costs far fewer than N runs.
class CoalescedRun final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoalescedRun)
public:
    /// Called for each run. A coroutine lambda here would read its captures
    /// from the closure, which dies with this holder while the run's task
    /// may go on: let a plain lambda return a member coroutine instead.
    using Operation = std::function<QCoro::Task<void>()>;

    explicit CoalescedRun(Operation operation, QObject *parent = nullptr)
        : QObject(parent)
        , m_operation(std::move(operation)) {
        m_wait.setSingleShot(true);
        connect(&m_wait, &QTimer::timeout, this, &CoalescedRun::spacingEnded);
    }

    /// Asks for a run; does not wait for it.
    void request() {
        if (m_running) {
            m_pending = true;
            return;
        }
        (void)runLoop();
    }

    [[nodiscard]] bool isIdle() const { return !m_running; }
    /// Runs after the first start at least `spacing` after the previous
    /// run started (a burst of requests then costs one run per period), and
    /// at least `timesLastRun` times the previous run's length after it
    /// ended: a run that grows costly (a table read back while it fills)
    /// then keeps the same small share of the time.
    void setSpacing(std::chrono::milliseconds spacing, int timesLastRun = 0) {
        m_spacing = spacing;
        m_timesLastRun = timesLastRun;
    }
    /// The next run starts without waiting for its spacing (the requests
    /// have stopped coming: the last one should not wait for a period).
    void hurry();
    /// Runs started since creation.
    [[nodiscard]] int runCount() const { return m_runCount; }

signals:
    /// The last requested run has ended and nothing is pending.
    void idle();
    /// The wait before a spaced run is over (its time came, or hurry()).
    void spacingEnded();

private:
    QCoro::Task<void> runLoop();

    Operation m_operation;
    bool m_running = false;
    bool m_pending = false;
    int m_runCount = 0;
    std::chrono::milliseconds m_spacing{0};
    int m_timesLastRun = 0;
    std::chrono::milliseconds m_lastLength{0};
    bool m_hurry = false;
    QTimer m_wait;
    QElapsedTimer m_lastStart;
};

} // namespace brimvale
