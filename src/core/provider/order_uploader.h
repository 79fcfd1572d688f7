#pragma once

#include "data/model/order_upload.h"
#include "sql/upload_ledger.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace brimvale {

class CoalescedRun;
class DatabaseHelper;
class OnlineStatus;
class OrderUploadRepo;
class PreferenceStore;
class SplashProvider;

/// When the uploader tries again.
struct UploadTimings {
    /// After a failed upload: `firstRetry`, doubled per failure up to
    /// `longestRetry`, each wait moved by up to ±`jitter` of itself.
    std::chrono::milliseconds firstRetry{5000};
    std::chrono::milliseconds longestRetry{300000};
    double jitter = 0.2;
    /// While orders wait without a failure (refused ones aside): a look every this often.
    std::chrono::milliseconds whileWaiting{180000};
};

/// Sends the counter's orders to the back office, when the back-end offers
/// the upload call, and their voids when it takes them: in the background,
/// one upload at a time, after each sale and void, at start, when the
/// network comes back and every few minutes while orders wait; after a
/// failure it backs off. Each order goes with the key
/// made when it was placed, so sending it again after any failure or crash
/// never makes a second server order, and it is marked synced only once the
/// back-end said it stored it.
class OrderUploader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderUploader)
    /// The back-end takes uploads.
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY changed)
    Q_PROPERTY(int refusedCount READ refusedCount NOTIFY changed)
    /// "3 orders waiting to upload"; empty when none wait or uploads are off.
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed)
    /// Orders this till holds back because a line of them cannot be read; empty when none.
    Q_PROPERTY(QString unreadableText READ unreadableText NOTIFY changed)
    /// "1 order refused by the server: …"; empty when none is.
    Q_PROPERTY(QString refusedText READ refusedText NOTIFY changed)
    /// Why the last upload failed; empty once one succeeds.
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
public:
    using Now = std::function<QDateTime()>;

    /// Where a batch is: taken from the ledger and sent, answered by the
    /// back-end, its answer recorded here.
    enum class BatchStep { Sent, Answered, Recorded };
    Q_ENUM(BatchStep)

    /// `online` may be null (no network events then); `session` is told of
    /// an "Unauthenticated." answer, and ends the sign-in. The uploader has
    /// no screen of its own: it never navigates or shows a message.
    OrderUploader(DatabaseHelper &database, std::shared_ptr<OrderUploadRepo> repo,
                  std::shared_ptr<PreferenceStore> preferences, OnlineStatus *online, SplashProvider *session,
                  Now now = {}, UploadTimings timings = {}, QObject *parent = nullptr);
    ~OrderUploader() override;

    [[nodiscard]] bool enabled() const { return m_capability.has_value(); }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] int waitingCount() const { return int(m_status.waiting); }
    [[nodiscard]] int refusedCount() const { return int(m_status.refused); }
    [[nodiscard]] QString waitingText() const;
    [[nodiscard]] QString refusedText() const;
    [[nodiscard]] int unreadableCount() const { return int(m_status.unreadable); }
    [[nodiscard]] QString unreadableText() const;
    [[nodiscard]] QString lastError() const { return m_lastError; }
    [[nodiscard]] const UploadStatus &status() const { return m_status; }
    /// Failed uploads in a row (0 after a success).
    [[nodiscard]] int failuresInARow() const { return m_failures; }
    /// The wait before the next planned upload; none when none is planned.
    [[nodiscard]] std::optional<std::chrono::milliseconds> nextTry() const;
    /// No upload is running or asked for.
    [[nodiscard]] bool isIdle() const;

    void setTimings(UploadTimings timings) { m_timings = timings; }

    /// Starts watching the network and uploads now (again on every call).
    Q_INVOKABLE void start();
    /// Asks for an upload as soon as the running one (if any) ended.
    Q_INVOKABLE void uploadNow();
    /// Refused orders are offered to the back-end again.
    Q_INVOKABLE void sendRefusedAgain();

    /// The backoff wait after `failures` failures in a row, before jitter.
    [[nodiscard]] static std::chrono::milliseconds backoff(const UploadTimings &timings, int failures);

signals:
    void changed();
    /// An upload round ended (whatever its outcome).
    void roundEnded();
    /// The last asked-for upload ended and none is asked for (isIdle()).
    void idle();
    /// A batch reached `step` (for a watcher: logs, crash tests).
    void batchStep(OrderUploader::BatchStep step);

private:
    /// Sent: one batch went through whole (more may wait); Done: nothing waits.
    enum class Outcome { Done, Sent, Failed, Stopped };

    QCoro::Task<void> round();
    QCoro::Task<Outcome> uploadWaiting();
    QCoro::Task<Outcome> uploadBatch(UploadCapability capability);
    QCoro::Task<void> refreshStatus();
    QCoro::Task<void> forgetRefusals();
    void onlineChanged();
    void plan(Outcome outcome);
    void fail(const QString &message);
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString nowText() const;

    UploadLedger m_ledger;
    std::shared_ptr<OrderUploadRepo> m_repo;
    std::shared_ptr<PreferenceStore> m_preferences;
    QPointer<OnlineStatus> m_online;
    QPointer<SplashProvider> m_session;
    Now m_now;
    UploadTimings m_timings;
    std::unique_ptr<CoalescedRun> m_run;
    QTimer m_retry;
    QRandomGenerator m_random;
    std::optional<UploadCapability> m_capability;
    UploadStatus m_status;
    QString m_lastError;
    int m_failures = 0;
    bool m_busy = false;
    bool m_started = false;
    bool m_wasOnline = true;
};

} // namespace brimvale
