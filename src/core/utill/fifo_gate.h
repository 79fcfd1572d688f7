#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <deque>
#include <memory>

namespace brimvale {

/// One waiter's place in a FifoGate's line.
class FifoTicket final : public QObject {
    Q_OBJECT
signals:
    void go();
};

/// At most `capacity` holders at a time; the others wait their turn in
/// arrival order. Each release wakes exactly one waiter.
class FifoGate final : public QObject {
    Q_OBJECT
public:
    explicit FifoGate(int capacity, QObject *parent = nullptr)
        : QObject(parent)
        , m_capacity(capacity) {}

    [[nodiscard]] QCoro::Task<void> acquire() {
        if (m_holders < m_capacity && m_waiting.empty()) {
            ++m_holders;
            co_return;
        }
        auto ticket = std::make_shared<FifoTicket>();
        m_waiting.push_back(ticket);
        co_await qCoro(ticket.get(), &FifoTicket::go);
        // The releasing holder handed its place over.
    }

    void release() {
        if (!m_waiting.empty()) {
            const auto next = m_waiting.front();
            m_waiting.pop_front();
            emit next->go();
            return;
        }
        --m_holders;
    }

    [[nodiscard]] int holders() const { return m_holders; }
    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }

private:
    int m_capacity;
    int m_holders = 0;
    std::deque<std::shared_ptr<FifoTicket>> m_waiting;
};

} // namespace brimvale
