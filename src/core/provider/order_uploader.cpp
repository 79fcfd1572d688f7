/*
 * Runs upload rounds as coroutines on one shared run object. Each round reads what the back-end
 * offers, sends batches from the ledger until none is left or one does not go through, reads the
 * counts again, and then decides whether the timer should start another round. The capability, the
 * failure count, the last error and the status counts live in members, which the text getters and
 * the planning step read. The uploader can be destroyed while a call is awaited, so the coroutines
 * hold a QPointer to it and test that before touching members again.
 */
#include "order_uploader.h"

#include "data/model/order_payment.h"
#include "data/repository/order_upload_repo.h"
#include "helper/api_checker.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "platform/online_status.h"
#include "platform/preference_store.h"
#include "provider/splash_provider.h"
#include "utill/coalesced_run.h"
#include "utill/detach.h"

#include <algorithm>

namespace brimvale {

OrderUploader::OrderUploader(DatabaseHelper &database, std::shared_ptr<OrderUploadRepo> repo,
                             std::shared_ptr<PreferenceStore> preferences, OnlineStatus *online,
                             SplashProvider *session, Now now, UploadTimings timings, QObject *parent)
    : QObject(parent)
    , m_ledger(database)
    , m_repo(std::move(repo))
    , m_preferences(std::move(preferences))
    , m_online(online)
    , m_session(session)
    , m_now(std::move(now))
    , m_timings(timings)
    , m_run(std::make_unique<CoalescedRun>([this] { return round(); }))
    , m_random(QRandomGenerator::securelySeeded()) {
    // Single shot: each round decides anew whether and when the next one comes, so a timer left
    // repeating would bypass the backoff.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &OrderUploader::uploadNow);
    connect(m_run.get(), &CoalescedRun::idle, this, &OrderUploader::idle);
}

OrderUploader::~OrderUploader() = default;

// Empty while no capability is held, even if orders wait. One waiting order has its own wording
// without a number.
QString OrderUploader::waitingText() const {
    if (!enabled() || m_status.waiting == 0)
        return {};
    return m_status.waiting == 1 ? getTranslated(QStringLiteral("upload_waiting_one"))
                                 : getTranslated(QStringLiteral("upload_waiting_many")).arg(m_status.waiting);
}

QString OrderUploader::refusedText() const {
    if (m_status.refused == 0)
        return {};
    // The count is filled in before the refusal text, so a percent marker inside that text is not
    // taken for a placeholder.
    return m_status.refused == 1
               ? getTranslated(QStringLiteral("upload_refused_one")).arg(m_status.firstRefusal)
               : getTranslated(QStringLiteral("upload_refused_many"))
                     .arg(m_status.refused)
                     .arg(m_status.firstRefusal);
}

QString OrderUploader::unreadableText() const {
    if (m_status.unreadable == 0)
        return {};
    return m_status.unreadable == 1 ? getTranslated(QStringLiteral("orders_held_back_unreadable_one"))
                                    : getTranslated(QStringLiteral("orders_held_back_unreadable")).arg(m_status.unreadable);
}

std::optional<std::chrono::milliseconds> OrderUploader::nextTry() const {
    if (!m_retry.isActive())
        return std::nullopt;
    return std::chrono::milliseconds(m_retry.remainingTime());
}

bool OrderUploader::isIdle() const { return m_run->isIdle(); }

void OrderUploader::start() {
    // The connection is made once, however often start() is called. The present state is stored
    // first, so that the first signal is compared with the real one.
    if (!m_started && m_online) {
        m_started = true;
        m_wasOnline = m_online->online();
        connect(m_online, &OnlineStatus::onlineChanged, this, &OrderUploader::onlineChanged);
    }
    uploadNow();
}

void OrderUploader::onlineChanged() {
    const bool online = m_online && m_online->online();
    // Acts on the change from offline to online alone; a repeated online signal leaves the failure
    // count and the running wait as they are.
    if (online && !m_wasOnline) {
        // The network is back: no reason to sit out the rest of a backoff.
        m_failures = 0;
        uploadNow();
    }
    m_wasOnline = online;
}

void OrderUploader::uploadNow() {
    // A pending retry is dropped because the round asked for here plans its own.
    m_retry.stop();
    m_run->request();
}

void OrderUploader::sendRefusedAgain() { detach(forgetRefusals(), "sending refused orders again"); }

// The upload is asked for after the ledger has finished, so the round finds the orders released.
QCoro::Task<void> OrderUploader::forgetRefusals() {
    QPointer<OrderUploader> self(this);
    co_await m_ledger.sendRefusedAgain();
    if (self)
        uploadNow();
}

// With the default timings, failures 1, 2 and 3 give 5, 10 and 20 s; the seventh would give 320 s
// and is cut to 300 s. Doubling stops at the limit, so a long series of failures cannot overflow
// the value. Zero failures give the first wait too.
std::chrono::milliseconds OrderUploader::backoff(const UploadTimings &timings, int failures) {
    auto wait = timings.firstRetry;
    for (int i = 1; i < failures && wait < timings.longestRetry; ++i)
        wait *= 2;
    return std::min(wait, timings.longestRetry);
}

// The token is read at each call, so a sign-in or sign-out counts from the next check on.
bool OrderUploader::signedIn() const {
    const auto token = m_preferences ? m_preferences->getString("token") : std::nullopt;
    return token && !token->isEmpty();
}

QString OrderUploader::nowText() const {
    return paymentTimestamp(m_now ? m_now() : QDateTime::currentDateTime());
}

void OrderUploader::fail(const QString &message) {
    ++m_failures;
    m_lastError = message;
    qCWarning(lcNet).noquote() << "order upload failed:" << message;
}

QCoro::Task<void> OrderUploader::round() {
    QPointer<OrderUploader> self(this);
    m_busy = true;
    emit changed();
    Outcome outcome = Outcome::Stopped;
    try {
        outcome = co_await uploadWaiting();
    } catch (const std::exception &error) {
        // The local file refused a read or a mark (a full disk, say): nothing
        // was marked, so the same orders go again with the same keys.
        if (!self)
            co_return;
        fail(getTranslated(QStringLiteral("upload_not_recorded")).arg(QString::fromUtf8(error.what())));
        outcome = Outcome::Failed;
    }
    if (!self)
        co_return;
    // The counts are read before plan(), which decides by them. If reading fails, the earlier
    // counts stay and the outcome of the upload is kept.
    try {
        co_await refreshStatus();
    } catch (const std::exception &error) {
        qCWarning(lcDb) << "the upload status could not be read:" << error.what();
    }
    if (!self)
        co_return;
    m_busy = false;
    plan(outcome);
    emit changed();
    emit roundEnded();
}

QCoro::Task<OrderUploader::Outcome> OrderUploader::uploadWaiting() {
    QPointer<OrderUploader> self(this);
    // Read again in each round, so a changed offer takes effect without a restart.
    std::optional<UploadCapability> capability = co_await m_ledger.capability();
    if (!self)
        co_return Outcome::Stopped;
    // Offered by another server than the one in force: not this one's.
    if (capability && !capability->server.isEmpty() && capability->server != m_repo->server())
        capability.reset();
    m_capability = capability;
    if (!m_capability) {
        m_lastError.clear();
        co_return Outcome::Stopped;
    }
    if (!signedIn())
        co_return Outcome::Stopped;
    // Goes on while whole batches succeed; an empty ledger, a failure or a stop ends the round.
    for (;;) {
        const Outcome outcome = co_await uploadBatch(*capability);
        if (!self || outcome != Outcome::Sent)
            co_return outcome;
    }
}

// The capability is taken by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<OrderUploader::Outcome> OrderUploader::uploadBatch(UploadCapability capability) {
    QPointer<OrderUploader> self(this);
    UploadBatch batch = co_await m_ledger.takeBatch(capability.maxBatch, nowText(), capability.voids);
    if (!self)
        co_return Outcome::Stopped;
    if (batch.isEmpty())
        co_return Outcome::Done;
    emit batchStep(BatchStep::Sent);
    const UploadReply reply = co_await m_repo->upload(capability.path, batch.body);
    if (!self)
        co_return Outcome::Stopped;
    if (!reply.response.isOk()) {
        // The ledger is told of non-delivery just when the request cannot have arrived. Otherwise
        // the back-end may have stored the orders already, and the batch must not be treated as
        // unsent.
        if (!reply.mayHaveArrived)
            co_await m_ledger.notDelivered(batch);
        if (!self)
            co_return Outcome::Stopped;
        // A refused sign-in is not counted as a failure: waiting longer would not help, a new
        // sign-in does.
        if (ApiChecker::isUnauthenticated(reply.response)) {
            m_lastError = getTranslated(QStringLiteral("upload_sign_in_refused"));
            ScreenContext context;
            context.splash = m_session;
            co_await ApiChecker::checkApi(context, reply.response);
            co_return Outcome::Stopped;
        }
        // The words for a back office that did not answer: the general
        // message of such a failure ("Unexpected error occurred") says nothing.
        fail(reply.backOfficeProblem.isEmpty() ? reply.response.message() : reply.backOfficeProblem);
        co_return Outcome::Failed;
    }
    const auto results = readUploadAnswer(reply.response.response->body);
    if (!results) {
        fail(getTranslated(QStringLiteral("upload_answer_unreadable")));
        co_return Outcome::Failed;
    }
    emit batchStep(BatchStep::Answered);
    const int answered = co_await m_ledger.record(batch, *results, nowText());
    if (!self)
        co_return Outcome::Stopped;
    emit batchStep(BatchStep::Recorded);
    qCInfo(lcNet) << "uploaded orders and voids:" << answered << "of" << batch.size() << "answered";
    // If 18 of 20 entries were answered, the 18 are recorded but the batch counts as failed.
    // Returning Sent would make the loop ask for the other two again at once, without a wait.
    if (answered < int(batch.size())) {
        fail(getTranslated(QStringLiteral("upload_partial_answer")).arg(answered).arg(batch.size()));
        co_return Outcome::Failed;
    }
    m_failures = 0;
    m_lastError.clear();
    co_return Outcome::Sent;
}

QCoro::Task<void> OrderUploader::refreshStatus() {
    QPointer<OrderUploader> self(this);
    const UploadStatus status = co_await m_ledger.status();
    if (self)
        m_status = status;
}

// Runs at the end of a round and leaves at most one wait pending.
void OrderUploader::plan(Outcome outcome) {
    m_retry.stop();
    if (!m_capability || !signedIn())
        return; // a configuration answer or the next sign-in asks again
    if (outcome == Outcome::Failed) {
        const auto wait = backoff(m_timings, m_failures);
        // The random value is from 0 up to but not including 1, so a jitter of 0.2 gives a factor
        // from 0.8 to just under 1.2: a 20 s wait becomes 16 to 24 s. It is applied after the
        // limit, so a 300 s wait can reach nearly 360 s. The lower bound of 1 ms keeps the
        // interval positive.
        const double spread = 1.0 + m_timings.jitter * (2.0 * m_random.generateDouble() - 1.0);
        m_retry.start(std::chrono::milliseconds(std::max<qint64>(1, qint64(double(wait.count()) * spread))));
    } else if (m_status.waiting > 0 || (m_capability->voids && m_status.voidsWaiting > 0)) {
        // Waiting voids count here just when the back-end takes voids; otherwise they would keep
        // starting rounds that cannot send them.
        m_retry.start(m_timings.whileWaiting);
    }
}

} // namespace brimvale
