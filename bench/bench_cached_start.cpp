// The client's start with a cached 10k catalogue (signed in, database and
// pictures in its data folder), against a real brimvale-backend, window on
// the offscreen platform:
// - start_to_dashboard_frame_ms: from starting brimvale-pos until the window
//   has shown its first frame with the dashboard as the current page (the
//   client logs "first frame of" a page when that frame is swapped). Its
//   floor is the splash page's fixed waits, 1 s before the login check and
//   3 s before judging the local reads, which the start cannot go below.
// - cached_start_extra_ms: the same less those 4 s.
// - cached_start_local_reads_ms: the local reads' own time (configuration,
//   catalogue and orders from the database into memory), as the client logs
//   it; they run inside the 3-second wait.
// - dashboard_rss_mb: the process's resident memory 1.5 s after that first
//   frame, with the dashboard shown and the catalogue in memory.
// Each figure is the median of three starts. The splash waits are coarse Qt
// timers (within 5 % of their interval), so one start can come up to about
// 200 ms early or late on its own. BENCH_SHOW_CLIENT_OUTPUT=1 prints the
// client's log, with times, after each start.

#include "bench_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace brimvale;
using namespace brimvale::bench;

namespace {

constexpr int kRuns = 3;
constexpr double kSplashWaitsMs = 1000 + 3000;
constexpr int kSettleMs = 1500;
const QByteArray kDashboardFrameLine = QByteArrayLiteral("first frame of \"DashboardScreen\"");
const QByteArray kLocalReadsLine = QByteArrayLiteral("local reads ended after ");

int fail(const QString &why) {
    std::fprintf(stderr, "bench_cached_start: %s\n", qPrintable(why));
    return 1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct StartRun {
    double dashboardMs = 0;  ///< until the dashboard's first frame
    double localReadsMs = -1; ///< the local reads, as the client timed them
    double residentMiB = 0;
    double anonymousMiB = 0; ///< the part of it that is heap and other private memory
    double firstLineMs = 0;  ///< the client's first log line
};

/// Starts the client on `dataDir`, waits for the dashboard's first frame and
/// then for the dashboard to settle, and stops it.
std::optional<StartRun> measureStart(const ClientHome &home, const QString &baseUrl, const QString &dataDir,
                                     QString *why) {
    QProcess client;
    QProcessEnvironment environment = home.environment();
    if (qEnvironmentVariableIsSet("BENCH_SHOW_CLIENT_OUTPUT"))
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                           QStringLiteral("%{time process} %{category}: %{message}"));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.setReadChannel(QProcess::StandardOutput);
    QByteArray output;
    const auto stop = [&] {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(10000);
        }
    };

    const auto start = Clock::now();
    client.start(QStringLiteral(BRIMVALE_POS_EXECUTABLE),
                 {QStringLiteral("--api-base-url"), baseUrl, QStringLiteral("--data-dir"), dataDir});
    if (!client.waitForStarted()) {
        *why = QStringLiteral("brimvale-pos did not start: ") + client.errorString();
        return std::nullopt;
    }
    std::optional<double> dashboardMs;
    double firstLineMs = 0;
    double localReadsMs = -1;
    const QDeadlineTimer deadline(60000);
    while (!dashboardMs && !deadline.hasExpired()) {
        while (client.canReadLine()) {
            const QByteArray line = client.readLine();
            if (output.isEmpty())
                firstLineMs = msSince(start);
            output += line;
            if (line.contains(kDashboardFrameLine)) {
                dashboardMs = msSince(start);
                break;
            }
            if (const qsizetype at = line.indexOf(kLocalReadsLine); at >= 0)
                localReadsMs = line.mid(at + kLocalReadsLine.size()).split(' ').constFirst().toDouble();
            if (line.contains("splash goes to") && !line.contains("\"DashboardScreen\"")) {
                *why = QStringLiteral("the splash page went elsewhere: ") + QString::fromUtf8(line.trimmed());
                stop();
                return std::nullopt;
            }
        }
        if (dashboardMs)
            break;
        if (client.state() == QProcess::NotRunning) {
            *why = QStringLiteral("brimvale-pos ended (code %1) before the dashboard:\n%2")
                       .arg(client.exitCode())
                       .arg(QString::fromUtf8(output + client.readAll()));
            return std::nullopt;
        }
        client.waitForReadyRead(50);
    }
    if (!dashboardMs) {
        *why = QStringLiteral("no dashboard within 60 s:\n") + QString::fromUtf8(output + client.readAll());
        stop();
        return std::nullopt;
    }

    // Let the dashboard render; keep draining its output meanwhile.
    const QDeadlineTimer settle(kSettleMs);
    while (!settle.hasExpired() && client.state() == QProcess::Running) {
        client.waitForReadyRead(int(qMax<qint64>(1, settle.remainingTime())));
        output += client.readAll();
    }
    if (client.state() != QProcess::Running) {
        *why = QStringLiteral("brimvale-pos ended on the dashboard:\n") + QString::fromUtf8(output);
        return std::nullopt;
    }
    StartRun run;
    run.dashboardMs = *dashboardMs;
    run.localReadsMs = localReadsMs;
    run.firstLineMs = firstLineMs;
    run.residentMiB = statusMiB(client.processId(), "VmRSS");
    run.anonymousMiB = statusMiB(client.processId(), "RssAnon");
    stop();
    if (qEnvironmentVariableIsSet("BENCH_SHOW_CLIENT_OUTPUT"))
        std::fprintf(stderr, "%s", (output + client.readAll()).constData());
    if (run.localReadsMs < 0) {
        *why = QStringLiteral("the client logged no end of its local reads");
        return std::nullopt;
    }
    if (run.residentMiB < 0) {
        *why = QStringLiteral("the client's resident size could not be read");
        return std::nullopt;
    }
    return run;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=false\nbrimvale.*.info=false"));
    const CatalogueSize size;

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QDir dir(scratch.path());
    dir.mkpath(QStringLiteral("backend"));
    dir.mkpath(QStringLiteral("data"));
    const QString dataDir = dir.filePath(QStringLiteral("data"));
    const ClientHome home(dir);

    Backend backend(dir.filePath(QStringLiteral("backend")));
    auto start = Clock::now();
    if (!backend.start(size.seedArguments()))
        return fail(backend.errorString());
    note("back-end seeded and listening after %.1f s at %s", secondsSince(start), qPrintable(backend.baseUrl()));

    // The cache: signed in on the client's own preference file, the catalogue
    // downloaded into the data folder the client is started on.
    {
        ClientSession cache(backend.baseUrl(), home.preferencesFile(), dataDir);
        QString why;
        if (!cache.signIn(&why))
            return fail(why);
        const auto seconds = cache.download(&why, size);
        if (!seconds)
            return fail(why);
        if (!checkCatalogue(cache, size, dataDir, &why))
            return fail(why);
        note("catalogue cached in %.1f s", *seconds);
    }

    std::vector<double> frameMs;
    std::vector<double> localReadsMs;
    std::vector<double> resident;
    for (int i = 0; i < kRuns; ++i) {
        QString why;
        const auto run = measureStart(home, backend.baseUrl(), dataDir, &why);
        if (!run)
            return fail(why);
        note("start %d: first log line after %.0f ms, local reads %.0f ms, dashboard's first frame after %.0f ms, "
             "%.1f MiB resident (%.1f MiB anonymous)",
             i + 1, run->firstLineMs, run->localReadsMs, run->dashboardMs, run->residentMiB, run->anonymousMiB);
        frameMs.push_back(run->dashboardMs);
        localReadsMs.push_back(run->localReadsMs);
        resident.push_back(run->residentMiB);
    }

    const double frame = median(frameMs);
    std::printf("BENCH start_to_dashboard_frame_ms %.0f ms floor=%.0f ratio=%.2f\n", frame, kSplashWaitsMs,
                frame / kSplashWaitsMs);
    std::printf("BENCH cached_start_extra_ms %.0f ms\n", frame - kSplashWaitsMs);
    std::printf("BENCH cached_start_local_reads_ms %.0f ms\n", median(localReadsMs));
    // Megabytes of 10^6 bytes, the goal's unit (the kernel counts KiB).
    std::printf("BENCH dashboard_rss_mb %.1f MB\n", median(resident) * 1048576.0 / 1e6);
    return 0;
}
