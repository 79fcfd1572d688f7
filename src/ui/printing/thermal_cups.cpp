// The thermal printer behind a raw CUPS queue: the ESC/POS bytes go to the
// queue as they are (CUPS_FORMAT_RAW), no filter touches them.
#include "thermal_link.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "thermal_wake.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QThread>

#include <cups/cups.h>

#include <atomic>
#include <memory>

namespace brimvale::thermal {

namespace {

/// What the CUPS calls on the worker thread report back.
struct CupsOutcome {
    bool printed = false;
    QString reason;
};

/// The reasons the worker may give, in the counter's language: the worker
/// thread never reads the translation table.
struct CupsTexts {
    QString notRunning = getTranslated(QStringLiteral("thermal_cups_not_running"));
    QString unknown = getTranslated(QStringLiteral("thermal_cups_unknown_queue"));
    QString refused = getTranslated(QStringLiteral("thermal_cups_refused"));
    QString notHanded = getTranslated(QStringLiteral("thermal_cups_not_handed"));
};

/// Shared by the flow and its worker: the worker may outlive the flow's wait.
struct CupsRun {
    CupsOutcome outcome;
    std::atomic<bool> done{false};
};

QString lastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

/// Blocking libcups calls: run only on a worker thread.
CupsOutcome submitRaw(const QByteArray &queue, const QByteArray &bytes, const CupsTexts &texts) {
    const QString name = QString::fromUtf8(queue);
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest) {
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            return {false, texts.notRunning.arg(name)};
        return {false, texts.unknown.arg(name)};
    }
    cupsFreeDests(1, dest);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "Receipt", 0, nullptr);
    if (job == 0)
        return {false, texts.refused.arg(name, lastCupsError())};
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "Receipt", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return {false, texts.refused.arg(name, lastCupsError())};
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
        HTTP_STATUS_CONTINUE) {
        const QString reason = lastCupsError();
        (void)cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        return {false, texts.notHanded.arg(name, reason)};
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return {false, texts.refused.arg(name, lastCupsError())};
    return {true, {}};
}

} // namespace

QCoro::Task<PrintResult> sendToCupsQueue(ThermalAddress address, QByteArray bytes, ThermalTimeouts timeouts) {
    auto run = std::make_shared<CupsRun>();
    const QByteArray queue = address.target.toUtf8();
    auto wake = std::make_unique<Wake>();
    const CupsTexts texts;
    QThread *worker = QThread::create([run, queue, bytes, texts] {
        run->outcome = submitRaw(queue, bytes, texts);
        run->done.store(true, std::memory_order_release);
    });
    QObject::connect(worker, &QThread::finished, wake.get(), &Wake::poke);
    // The thread goes when it is done, even when this flow gave up waiting.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    const QDeadlineTimer deadline(timeouts.connect + timeouts.stall);
    while (!run->done.load(std::memory_order_acquire) && !deadline.hasExpired()) {
        wake->arm(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        co_await qCoro(wake.get(), &Wake::woke);
    }
    if (!run->done.load(std::memory_order_acquire)) {
        qCWarning(lcApp) << "the print service did not answer for the queue" << address.target;
        co_return PrintResult{PrintResult::Outcome::Failed, address.name(),
                              getTranslated(QStringLiteral("thermal_cups_no_answer")).arg(address.target)};
    }
    const CupsOutcome &outcome = run->outcome;
    if (!outcome.printed) {
        qCWarning(lcApp).noquote() << "thermal printer" << address.text() << "failed:" << outcome.reason;
        co_return PrintResult{PrintResult::Outcome::Failed, address.name(), outcome.reason};
    }
    co_return PrintResult{PrintResult::Outcome::Printed, address.name(), {}};
}

} // namespace brimvale::thermal
