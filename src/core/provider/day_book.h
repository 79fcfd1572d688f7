#pragma once

#include "provider/day_report.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <stdexcept>
#include <vector>

namespace brimvale {

class DatabaseHelper;

/// The counter's day reports over the local file: an X report of a day at
/// any time, and the Z reports that close a day. A Z report is numbered (one
/// sequence for the till), stored with its figures, and counts the day's
/// orders not counted by an earlier Z report of that day; the orders it
/// counts can no longer be voided.
class DayBook final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayBook)
public:
    /// A Z report was asked for with nothing left to count.
    class NothingToClose : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit DayBook(DatabaseHelper &database, QObject *parent = nullptr);

    /// The whole day's report, stored nowhere.
    [[nodiscard]] QCoro::Task<DayReport> xReport(QDate day);
    /// Closes `day`: builds the Z report over the orders no earlier Z report
    /// of the day counted and stores it, all in one transaction. Throws
    /// NothingToClose when there are none.
    [[nodiscard]] QCoro::Task<DayReport> closeDay(QDate day, QDateTime now);
    /// The stored Z reports of `day`, oldest first.
    [[nodiscard]] QCoro::Task<std::vector<DayReport>> closings(QDate day);

signals:
    /// A Z report was stored.
    void closed(qint64 number);

private:
    DatabaseHelper &m_database;
};

} // namespace brimvale
