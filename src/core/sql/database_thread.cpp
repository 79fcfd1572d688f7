/*
 * Runs database jobs on one background thread and resumes the waiting coroutines on the thread
 * that owns the object. enqueue() puts a job in the queue; loop() takes a batch with takeBatch(),
 * runs it through runBatch() and passes it to deliver(). The mutex guards the queue, the hold
 * count and the stop flag, while the connection is opened, used and closed on the background
 * thread and needs no lock. A failure is kept in the job's error field, so it reaches the caller
 * that awaits the job and does not end the thread.
 */
#include "database_thread.h"

#include "logging.h"
#include "sql/database_schema.h"
#include "sql/sqlite_connection.h"

#include <QMetaObject>

namespace brimvale {

namespace {
// Bounds one group commit; a download queues thousands of rows at once.
constexpr size_t kMaxBatch = 2000;

bool isWrite(const DatabaseJob *job) {
    return job->kind() != DatabaseJob::Kind::Read;
}

// Undoes a failed job's savepoint; false when its failure ended the whole
// transaction (a trigger's RAISE(ROLLBACK), a full disk, …).
bool undoSavepoint(SqliteConnection &db) noexcept {
    if (!db.inTransaction())
        return false;
    try {
        db.execute("ROLLBACK TO job");
        // ROLLBACK TO leaves the savepoint itself open; without the release the next job's
        // savepoint would nest inside it.
        db.execute("RELEASE job");
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

// The thread starts here, so m_thread must stay the last member: loop() uses the mutex, the queue
// and the connection at once.
DatabaseThread::DatabaseThread(std::string path)
    : m_path(std::move(path))
    , m_thread([this] { loop(); }) {}

DatabaseThread::~DatabaseThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DatabaseThread::enqueue(DatabaseJob *job) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    m_wake.notify_one();
}

// Holds are counted: two calls need two release() calls. A batch already taken still runs, and
// stopping overrides a hold.
void DatabaseThread::hold() {
    std::lock_guard lock(m_mutex);
    ++m_holds;
}

void DatabaseThread::release() {
    {
        std::lock_guard lock(m_mutex);
        --m_holds;
    }
    m_wake.notify_one();
}

// Takes one read, or the run of writes at the front of the queue. Write, write, read, write gives
// three batches: two writes, the read, the last write. An empty batch means stopping with the
// queue drained.
std::vector<DatabaseJob *> DatabaseThread::takeBatch() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || (!m_queue.empty() && m_holds == 0); });
    std::vector<DatabaseJob *> batch;
    if (m_queue.empty())
        return batch;
    batch.push_back(m_queue.front());
    m_queue.pop_front();
    if (isWrite(batch.front())) {
        while (!m_queue.empty() && isWrite(m_queue.front()) && batch.size() < kMaxBatch) {
            batch.push_back(m_queue.front());
            m_queue.pop_front();
        }
    }
    return batch;
}

void DatabaseThread::loop() {
    for (;;) {
        std::vector<DatabaseJob *> batch = takeBatch();
        if (batch.empty())
            break; // stopping with nothing left
        runBatch(batch);
        deliver(std::move(batch));
    }
    m_connection.reset();
}

void DatabaseThread::runBatch(const std::vector<DatabaseJob *> &batch) {
    if (!m_connection) {
        try {
            auto connection = std::make_unique<SqliteConnection>(m_path);
            prepareConnection(*connection, m_path);
            // Kept only once prepared, so a failed open or migration is tried again by the next
            // batch.
            m_connection = std::move(connection);
        } catch (...) {
            for (DatabaseJob *job : batch)
                job->error = std::current_exception();
            return;
        }
    }
    DatabaseJob *first = batch.front();
    if (batch.size() == 1 && first->kind() != DatabaseJob::Kind::WriteTransaction) {
        // A read, or a lone single-statement write committing on its own.
        try {
            first->run(*m_connection);
        } catch (...) {
            first->error = std::current_exception();
            m_connection->rollbackQuietly();
        }
        return;
    }
    runWrites(batch);
}

void DatabaseThread::runWrites(std::vector<DatabaseJob *> pending) {
    SqliteConnection &db = *m_connection;
    while (!pending.empty()) {
        try {
            db.exec("BEGIN IMMEDIATE");
        } catch (...) {
            for (DatabaseJob *job : pending)
                job->error = std::current_exception();
            return;
        }
        std::vector<DatabaseJob *> applied;
        std::optional<std::vector<DatabaseJob *>> retry;
        for (size_t i = 0; i < pending.size(); ++i) {
            DatabaseJob *job = pending[i];
            try {
                db.execute("SAVEPOINT job");
                job->run(db);
                db.execute("RELEASE job");
                applied.push_back(job);
                continue;
            } catch (...) {
                job->error = std::current_exception();
            }
            if (undoSavepoint(db))
                continue;
            // The failure undid the whole transaction, the neighbours' writes
            // with it: run those again without the failed job.
            db.rollbackQuietly();
            // With jobs A, B, C and a failing B, the next round runs A and C. Each round drops at
            // least the failed job, so the loop ends.
            retry = applied;
            retry->insert(retry->end(), pending.begin() + std::ptrdiff_t(i) + 1, pending.end());
            break;
        }
        if (retry) {
            pending = std::move(*retry);
            continue;
        }
        try {
            db.exec("COMMIT");
        } catch (...) {
            db.rollbackQuietly();
            // Nothing was stored, so jobs that ran well fail too; those that failed earlier keep
            // their own error.
            for (DatabaseJob *job : applied)
                job->error = std::current_exception();
        }
        return;
    }
}

void DatabaseThread::deliver(std::vector<DatabaseJob *> done) {
    QMetaObject::invokeMethod(
        &m_replies,
        [done = std::move(done)] {
            // A resumed coroutine may destroy its job, so the job is not touched after this call.
            for (DatabaseJob *job : done)
                job->waiter.resume();
        },
        Qt::QueuedConnection);
}

} // namespace brimvale
