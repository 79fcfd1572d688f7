#pragma once

#include "sql/database_helper.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace brimvale {

/// Lines up writes that become ready one by one (each record of a download
/// after its own picture) so that they reach the database together: a
/// waiter resumes at the end of the current window, and the database queue
/// is held until every waiter of that window has queued its write. The
/// writes then share one commit instead of one each.
class WriteWindow final : public QObject {
    Q_OBJECT
public:
    WriteWindow(DatabaseHelper &database, std::chrono::milliseconds length, QObject *parent = nullptr)
        : QObject(parent)
        , m_database(database) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(length);
        // Connected before any waiter: the hold is in place when they resume.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_hold = m_database.holdQueue();
            QTimer::singleShot(0, this, [this] { m_hold.reset(); });
            emit closed();
        });
    }

    /// Waiters still waiting resume at once, with false.
    ~WriteWindow() override {
        *m_alive = false;
        emit closed();
    }

    /// Resumes at the end of the current window (opening one if needed) with
    /// true, or with false when the window is destroyed first: the waiter's
    /// owner is then going away and the waiter must not touch it.
    [[nodiscard]] QCoro::Task<bool> wait() {
        if (!m_timer.isActive())
            m_timer.start();
        const std::shared_ptr<bool> alive = m_alive;
        co_await qCoro(this, &WriteWindow::closed);
        co_return *alive;
    }

signals:
    /// The window ended; the database queue is held until the next turn.
    void closed();

private:
    DatabaseHelper &m_database;
    QTimer m_timer;
    std::unique_ptr<DatabaseHelper::QueueHold> m_hold;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brimvale
