/*
 * Writes, reads and deletes secrets by wrapping QtKeychain jobs in coroutines. Each operation
 * builds a job under the current service name, sets it up in prepare(), awaits it in run() and
 * maps its error to a result. The service name is process-wide and read when the job is built, so
 * changing it affects later operations.
 */
#include "secret_store.h"

#include "logging.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <qt6keychain/keychain.h>

namespace brimvale {

namespace {
QString g_service = QStringLiteral("Brimvale POS");

template <class Job> void prepare(Job &job, const QString &key) {
    // The jobs are local variables of the calling coroutine; by default QtKeychain would delete a
    // job after it finished, which must not happen to an object that was not allocated on its own.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
}

/// Starts the job and completes when it finished, also when it finishes
/// inside start() (as it does when no secret service is reachable).
QCoro::Task<void> run(QKeychain::Job &job) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> finished = promise->future();
    promise->start();
    // Connected before start(): a finished() signal sent inside start() would otherwise be missed
    // and the await would never end.
    QObject::connect(&job, &QKeychain::Job::finished, &job, [promise] { promise->finish(); });
    job.start();
    co_await finished;
}
} // namespace

void SecretStore::setServiceName(const QString &service) { g_service = service; }
QString SecretStore::serviceName() { return g_service; }

QCoro::Task<SecretStore::Result> SecretStore::write(QString key, QString value) {
    QKeychain::WritePasswordJob job(g_service);
    prepare(job, key);
    job.setTextData(value);
    co_await run(job);
    if (job.error() != QKeychain::NoError) {
        qCWarning(lcPlatform) << "secret store write failed:" << job.errorString();
        co_return Result{false, job.errorString()};
    }
    co_return Result{true, {}};
}

QCoro::Task<SecretStore::ReadResult> SecretStore::read(QString key) {
    QKeychain::ReadPasswordJob job(g_service);
    prepare(job, key);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return ReadResult{};
    if (job.error() != QKeychain::NoError) {
        qCWarning(lcPlatform) << "secret store read failed:" << job.errorString();
        co_return ReadResult{std::nullopt, job.errorString()};
    }
    // An entry holding empty text comes back as a present but empty value, distinct from the
    // absent entry above.
    co_return ReadResult{job.textData(), {}};
}

QCoro::Task<SecretStore::Result> SecretStore::remove(QString key) {
    QKeychain::DeletePasswordJob job(g_service);
    prepare(job, key);
    co_await run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        qCWarning(lcPlatform) << "secret store delete failed:" << job.errorString();
        co_return Result{false, job.errorString()};
    }
    co_return Result{true, {}};
}

} // namespace brimvale
