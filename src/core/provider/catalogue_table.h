#pragma once

#include "data/model/response/base/api_response.h"
#include "logging.h"
#include "sql/database_helper.h"
#include "sql/write_window.h"
#include "utill/coalesced_run.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace brimvale {

/// The bookkeeping of one catalogue table's download: the per-record steps
/// still running and those that ended without storing their record, the
/// coalesced re-read of the table, and "settled" once both are done.
class CatalogueTableBase : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueTableBase)
public:
    /// Per-record steps still running.
    [[nodiscard]] int pendingSteps() const { return m_pending; }
    /// Steps of downloads that ended without storing their record.
    [[nodiscard]] int failedSteps() const { return m_failed; }
    /// No step is running and no re-read is in flight or pending.
    [[nodiscard]] bool isSettled() const { return m_pending == 0 && m_reads.isIdle(); }
    /// Re-reads run since creation.
    [[nodiscard]] int readCount() const { return m_reads.runCount(); }
    /// Asks for a re-read of the table (coalesced).
    void requestRead() { m_reads.request(); }
    /// The re-reads start at least `spacing` apart.
    void setReadSpacing(std::chrono::milliseconds spacing) { m_reads.setSpacing(spacing); }

signals:
    /// isSettled() became true.
    void settled();

protected:
    /// `reread` reads the table back (a plain lambda returning a member
    /// coroutine of the owner); `writes`, when given, gathers the inserts of
    /// records stored close together into one commit.
    CatalogueTableBase(DatabaseHelper &database, WriteWindow *writes, CoalescedRun::Operation reread, QObject *parent);

    void stepStarted() { ++m_pending; }
    void stepEnded(bool stored);

    DatabaseHelper &m_database;
    QPointer<WriteWindow> m_writes;

private:
    void checkSettled();

    CoalescedRun m_reads;
    int m_pending = 0;
    int m_failed = 0;
};

/// One catalogue table: each element of a download's answer is read as a
/// `Record`, made ready (its picture fetched, when the table has pictures),
/// inserted, and the table re-read; a step that fails is counted and logged,
/// never stops the others.
template <class Record> class CatalogueTable final : public CatalogueTableBase {
public:
    using Insert = QCoro::Task<qint64> (DatabaseHelper::*)(Record);
    /// Makes a record ready to store (a plain function returning a task; it
    /// may throw). The record is stored as it was read when there is none.
    using Prepare = std::function<QCoro::Task<Record>(Record)>;

    CatalogueTable(DatabaseHelper &database, Insert insert, WriteWindow *writes, CoalescedRun::Operation reread,
                   QObject *parent)
        : CatalogueTableBase(database, writes, std::move(reread), parent)
        , m_insert(insert) {}

    /// Starts one step per element; returns at once.
    void store(const nlohmann::ordered_json &elements, const Prepare &prepare = {}) {
        for (const auto &element : elements) {
            stepStarted();
            (void)step(element, prepare);
        }
    }

private:
    QCoro::Task<void> step(nlohmann::ordered_json element, Prepare prepare) {
        QPointer<CatalogueTableBase> self(this);
        bool stored = false;
        try {
            Record record = Record::fromJson(element);
            if (prepare) {
                record = co_await prepare(std::move(record));
                if (!self)
                    co_return;
            }
            if (m_writes) {
                // Not open when the owner is being destroyed (the window goes with it).
                const bool open = co_await m_writes->wait();
                if (!open || !self)
                    co_return;
            }
            (void)co_await (m_database.*m_insert)(std::move(record));
            stored = true;
            if (self)
                requestRead();
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "unhandled error:" << e.what();
        }
        if (self)
            stepEnded(stored);
    }

    Insert m_insert;
};

} // namespace brimvale
