#pragma once

#include <QObject>

#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brimvale {

class SqliteConnection;

/// One queued piece of database work. It runs on the database thread; the
/// coroutine waiting for it is resumed on the thread that queued it.
class DatabaseJob {
public:
    enum class Kind {
        Read,            ///< runs on its own, outside any transaction
        Write,           ///< one statement; may share a group commit with its neighbours
        WriteTransaction ///< several statements that stand or fall together
    };

    explicit DatabaseJob(Kind kind)
        : m_kind(kind) {}
    virtual ~DatabaseJob() = default;
    DatabaseJob(const DatabaseJob &) = delete;
    DatabaseJob &operator=(const DatabaseJob &) = delete;

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// Runs the work; may run again when a neighbour's failure undid a group commit.
    virtual void run(SqliteConnection &connection) = 0;

    std::exception_ptr error;
    std::coroutine_handle<> waiter;

private:
    Kind m_kind;
};

template <typename T> class ResultJob final : public DatabaseJob {
public:
    ResultJob(Kind kind, std::function<T(SqliteConnection &)> work)
        : DatabaseJob(kind)
        , m_work(std::move(work)) {}
    void run(SqliteConnection &connection) override { m_result = m_work(connection); }
    [[nodiscard]] T takeResult() { return std::move(*m_result); }

private:
    std::function<T(SqliteConnection &)> m_work;
    std::optional<T> m_result;
};

/// The thread that owns the one SQLite connection. Jobs run one at a time in
/// queue order. Consecutive writes waiting in the queue are committed together
/// in one transaction, each inside a savepoint of its own, so a failing write
/// fails only its own caller; a caller is resumed only after the commit that
/// made its write durable. The connection is opened by the first job (and
/// again by the next one after a failed open).
class DatabaseThread final {
public:
    explicit DatabaseThread(std::string path);
    /// Runs what is still queued and closes the connection. Callers whose
    /// results were not delivered yet are not resumed: await every call first.
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread &) = delete;
    DatabaseThread &operator=(const DatabaseThread &) = delete;

    /// Queues `job` (owned by the caller until it is resumed). Must be called
    /// on the thread that created this object.
    void enqueue(DatabaseJob *job);

    /// While held, the thread takes no new job from the queue.
    void hold();
    void release();

    [[nodiscard]] const std::string &path() const { return m_path; }

private:
    void loop();
    std::vector<DatabaseJob *> takeBatch();
    void runBatch(const std::vector<DatabaseJob *> &batch);
    void runWrites(std::vector<DatabaseJob *> pending);
    void deliver(std::vector<DatabaseJob *> done);

    const std::string m_path;
    QObject m_replies; // lives on the owner thread; completions are resumed there
    std::unique_ptr<SqliteConnection> m_connection; // used by the database thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<DatabaseJob *> m_queue;
    int m_holds = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

/// Awaitable result of one queued job.
template <typename T> class DatabaseCall final {
public:
    DatabaseCall(DatabaseThread &thread, DatabaseJob::Kind kind, std::function<T(SqliteConnection &)> work)
        : m_thread(thread)
        , m_job(std::make_unique<ResultJob<T>>(kind, std::move(work))) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        m_job->waiter = waiter;
        m_thread.enqueue(m_job.get());
    }
    T await_resume() {
        if (m_job->error)
            std::rethrow_exception(m_job->error);
        return m_job->takeResult();
    }

private:
    DatabaseThread &m_thread;
    std::unique_ptr<ResultJob<T>> m_job;
};

} // namespace brimvale
