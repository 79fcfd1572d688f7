#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

namespace brimvale {

/// The counter's clock: every "now" and "today" of the pages (the dashboard's
/// clock, an order's date, today's orders, the reservation days) is read here,
/// so that they all agree and a test or a demonstration can set the time.
/// Reads the local wall-clock time unless given a source.
/// Pages are handed it as a required property.
class Clock : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Clock)
public:
    using Source = std::function<QDateTime()>;

    explicit Clock(Source source = {}, QObject *parent = nullptr)
        : QObject(parent)
        , m_source(std::move(source)) {}

    [[nodiscard]] QDateTime now() const { return m_source ? m_source() : QDateTime::currentDateTime(); }
    [[nodiscard]] QDate today() const { return now().date(); }

    /// Functions that read `clock` (kept alive by them).
    [[nodiscard]] static std::function<QDateTime()> nowOf(std::shared_ptr<const Clock> clock) {
        return [clock = std::move(clock)] { return clock->now(); };
    }
    [[nodiscard]] static std::function<QDate()> todayOf(std::shared_ptr<const Clock> clock) {
        return [clock = std::move(clock)] { return clock->today(); };
    }
    /// The same for a clock that outlives the functions; empty for null.
    [[nodiscard]] static std::function<QDateTime()> nowOf(const Clock *clock) {
        if (!clock)
            return {};
        return [clock] { return clock->now(); };
    }
    [[nodiscard]] static std::function<QDate()> todayOf(const Clock *clock) {
        if (!clock)
            return {};
        return [clock] { return clock->today(); };
    }

private:
    Source m_source;
};

} // namespace brimvale
