#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>

namespace brimvale {

/// The counter's clock: every "now" and "today" of the pages (the dashboard's
/// clock, an order's date, today's orders, the reservation days) is read here,
/// so that they all agree and a test or a demonstration can set the time.
/// Reads the local wall-clock time unless given a source.
class Clock {
public:
    using Source = std::function<QDateTime()>;

    explicit Clock(Source source = {})
        : m_source(std::move(source)) {}

    [[nodiscard]] QDateTime now() const { return m_source ? m_source() : QDateTime::currentDateTime(); }
    [[nodiscard]] QDate today() const { return now().date(); }

    /// Functions that read `clock` (kept alive by them).
    [[nodiscard]] static std::function<QDateTime()> nowOf(std::shared_ptr<const Clock> clock) {
        return [clock = std::move(clock)] { return clock->now(); };
    }
    [[nodiscard]] static std::function<QDate()> todayOf(std::shared_ptr<const Clock> clock) {
        return [clock = std::move(clock)] { return clock->today(); };
    }

private:
    Source m_source;
};

} // namespace brimvale
