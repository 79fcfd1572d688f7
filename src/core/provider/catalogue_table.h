#pragma once

#include "data/model/response/base/api_response.h"
#include "logging.h"
#include "sql/database_helper.h"
#include "sql/write_window.h"
#include "utill/coalesced_run.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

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
    /// The record of each failed step, in the order they failed, as
    /// recordLabel() names it (empty for a record with neither id nor name).
    [[nodiscard]] const QStringList &failedRecords() const { return m_failedRecords; }
    /// A record as the cashier and the log name it: "#7 “Margherita”", or
    /// whichever of the two it has. Read leniently from an element of the
    /// server's answer that may not be a readable record: an id that is a
    /// number or a text, a name that is a text.
    [[nodiscard]] static QString recordLabel(const nlohmann::ordered_json &element);
    /// No step is running and no re-read is in flight or pending.
    [[nodiscard]] bool isSettled() const { return m_pending == 0 && m_reads.isIdle(); }
    /// Re-reads run since creation.
    [[nodiscard]] int readCount() const { return m_reads.runCount(); }
    /// Asks for a re-read of the table (coalesced).
    void requestRead() { m_reads.request(); }
    /// The re-reads start at least `spacing` apart, and at least
    /// `timesLastRead` times the last read's length after it (see
    /// CoalescedRun::setSpacing); the read after the last step starts at once.
    void setReadSpacing(std::chrono::milliseconds spacing, int timesLastRead = 0) {
        m_reads.setSpacing(spacing, timesLastRead);
    }

signals:
    /// isSettled() became true.
    void settled();

protected:
    /// `reread` reads the table back (a plain lambda returning a member
    /// coroutine of the owner); `writes`, when given, gathers the inserts of
    /// records stored close together into one commit.
    CatalogueTableBase(DatabaseHelper &database, WriteWindow *writes, CoalescedRun::Operation reread, QObject *parent);

    void stepStarted() { ++m_pending; }
    /// "(record …)" for the log, or nothing for a record without a label.
    [[nodiscard]] static QString recordNote(const QString &label) {
        return label.isEmpty() ? QString() : QStringLiteral("(record %1)").arg(label);
    }
    /// `label` names the record when it was not stored.
    void stepEnded(bool stored, const QString &label = {});
    /// recordLabel() of a record that was read.
    template <class Record> [[nodiscard]] static QString labelOf(const Record &record) {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        if (record.id)
            json["id"] = *record.id;
        if constexpr (requires { record.name; }) {
            if (record.name)
                json["name"] = record.name->toStdString();
        }
        return recordLabel(json);
    }

    DatabaseHelper &m_database;
    QPointer<WriteWindow> m_writes;

private:
    void checkSettled();

    CoalescedRun m_reads;
    int m_pending = 0;
    int m_failed = 0;
    QStringList m_failedRecords;
};

/// One catalogue table: each element of a download's answer is read as a
/// `Record`, made ready (its picture fetched, when the table has pictures),
/// inserted, and the table re-read; a record that fails is counted and
/// logged, never stops the others. Records with nothing to make ready are
/// stored all together in one transaction and read back once.
template <class Record> class CatalogueTable final : public CatalogueTableBase {
public:
    /// Makes a record ready to store (a plain function returning a task; it
    /// may throw). The record is stored as it was read when there is none.
    using Prepare = std::function<QCoro::Task<Record>(Record)>;

    /// Rows go to `table` (INSERT OR REPLACE of the record's JSON form).
    CatalogueTable(DatabaseHelper &database, std::string table, WriteWindow *writes, CoalescedRun::Operation reread,
                   QObject *parent)
        : CatalogueTableBase(database, writes, std::move(reread), parent)
        , m_table(std::move(table)) {}

    /// Starts storing every element; returns at once.
    void store(const nlohmann::ordered_json &elements, const Prepare &prepare = {}) {
        std::vector<Record> records;
        records.reserve(elements.size());
        QStringList unreadable;
        for (const auto &element : elements) {
            try {
                records.push_back(Record::fromJson(element));
            } catch (const std::exception &e) {
                unreadable << recordLabel(element);
                qCWarning(lcApp).noquote() << "unhandled error:" << e.what() << recordNote(unreadable.back());
            }
        }
        if (!records.empty() && !prepare) {
            for (size_t i = 0; i < records.size(); ++i)
                stepStarted();
            (void)storeAll(std::move(records));
        } else if (!records.empty()) {
            // One copy of the step for all records, however long they take.
            const auto shared = std::make_shared<const Prepare>(prepare);
            for (Record &record : records) {
                stepStarted();
                (void)step(std::move(record), shared);
            }
        }
        // Counted once the others are under way, so that the table does
        // not look settled in between.
        for (const QString &label : unreadable) {
            stepStarted();
            stepEnded(false, label);
        }
    }

private:
    QCoro::Task<void> step(Record record, std::shared_ptr<const Prepare> prepare) {
        QPointer<CatalogueTableBase> self(this);
        const QString label = labelOf(record);
        bool stored = false;
        try {
            record = co_await (*prepare)(std::move(record));
            if (!self)
                co_return;
            if (m_writes) {
                // Not open when the owner is being destroyed (the window goes with it).
                const bool open = co_await m_writes->wait();
                if (!open || !self)
                    co_return;
            }
            (void)co_await m_database.insertRow(m_table, record.toJson(), true);
            stored = true;
            if (self)
                requestRead();
        } catch (const std::exception &e) {
            qCWarning(lcApp).noquote() << "unhandled error:" << e.what() << recordNote(label);
        }
        if (self)
            stepEnded(stored, label);
    }

    QCoro::Task<void> storeAll(std::vector<Record> records) {
        QPointer<CatalogueTableBase> self(this);
        std::vector<SqlRow> rows;
        rows.reserve(records.size());
        std::vector<QString> labels;
        labels.reserve(records.size());
        for (const Record &record : records) {
            rows.push_back(record.toJson());
            labels.push_back(labelOf(record));
        }
        records = {};
        const size_t count = rows.size();
        std::vector<std::string> errors;
        try {
            errors = co_await m_database.insertRows(m_table, std::move(rows), true);
        } catch (const std::exception &e) {
            qCWarning(lcApp) << "unhandled error:" << e.what();
            errors.assign(count, std::string(e.what()));
        }
        if (!self)
            co_return;
        bool anyStored = false;
        for (size_t i = 0; i < errors.size(); ++i) {
            if (!errors[i].empty())
                qCWarning(lcApp).noquote() << "unhandled error:" << errors[i].c_str() << recordNote(labels.at(i));
            anyStored = anyStored || errors[i].empty();
        }
        if (anyStored)
            requestRead();
        for (size_t i = 0; i < errors.size(); ++i)
            stepEnded(errors[i].empty(), labels.at(i));
    }

    std::string m_table;
};

} // namespace brimvale
