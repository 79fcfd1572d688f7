// 1,000 orders waiting in the local file, uploaded to the development
// back-end on loopback by the client's uploader (batches of the back-end's
// size, each marked in the file once answered), against the floor: the same
// request bodies posted one after the other by curl over one connection.
//
// BENCH order_upload_1000_s <seconds> s floor=<seconds> ratio=<client/floor>

#include "bench_support.h"

#include "../tests/support/sample_sales.h"

#include "data/repository/order_upload_repo.h"
#include "provider/order_uploader.h"
#include "sql/upload_ledger.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

using namespace brimvale;
using namespace brimvale::bench;

namespace {

// The figure's name in the output line of main spells this number out, so the two must change
// together.
constexpr int kOrders = 1000;
const QString kUploadPath = QStringLiteral("/api/v1/pos-system/customer/order/upload");

// Writes text as a double-quoted value of a curl config file. Backslashes are doubled first; in
// the other order, the backslash put before a quote would be doubled too. For example, a"b becomes
// "a\"b".
QByteArray quoted(const QString &text) {
    QByteArray out = text.toUtf8();
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

/// The bodies the client would send, with fresh keys so the server stores
/// each order anew; the orders stay unsent in the file.
std::vector<QByteArray> floorBodies(DatabaseHelper &db, int batch) {
    UploadLedger ledger(db);
    std::vector<QByteArray> bodies;
    for (;;) {
        UploadBatch taken = blockOn(ledger.takeBatch(batch, QStringLiteral("2026-12-16T12:00:00+00:00")));
        if (taken.isEmpty())
            break;
        // The uploader later sends these same orders under the keys kept in the file. With those
        // keys here, the back-end would already know the orders from curl, and the uploader would
        // be timed on repeats.
        for (auto &order : taken.body["orders"])
            order["idempotency_key"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        bodies.push_back(QByteArray::fromStdString(taken.body.dump()));
        // Set aside so the next batch takes the next orders.
        std::string sql = "UPDATE order_uploads SET refused_reason = 'floor' WHERE sent_at IS NOT NULL";
        (void)blockOn(db.execute(std::move(sql)));
    }
    // Clears the sent marks as well as the 'floor' reason on every row, so the uploader finds the
    // whole set waiting with no attempts counted.
    std::string reset = "UPDATE order_uploads SET refused_reason = NULL, sent_at = NULL, attempts = 0";
    (void)blockOn(db.execute(std::move(reset)));
    return bodies;
}

/// curl posting `bodies` in turn over one connection; seconds, or none.
std::optional<double> curlFloor(const QString &baseUrl, const QString &token, const std::vector<QByteArray> &bodies,
                                const QString &folder) {
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return std::nullopt;
    QByteArray config;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const QString file = folder + QStringLiteral("/body-%1.json").arg(i);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bodies[i]) != bodies[i].size())
            return std::nullopt;
        // A "next" line starts a new request with fresh options, which is why the URL, headers and
        // body file are written again for each body. Three bodies need two such lines.
        if (i)
            config += "next\n";
        config += "url = " + quoted(baseUrl + kUploadPath) + "\n";
        config += "header = \"Content-Type: application/json\"\n";
        config += "header = " + quoted(QStringLiteral("Authorization: Bearer ") + token) + "\n";
        // The leading @ names a file to read the body from, and data-binary sends its bytes
        // unchanged.
        config += "data-binary = " + quoted(QLatin1Char('@') + file) + "\n";
        config += "output = \"/dev/null\"\n";
        config += "fail\n";
    }
    const QString configPath = folder + QStringLiteral("/floor.curl");
    QFile out(configPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(config) != config.size())
        return std::nullopt;
    // Closing flushes the buffered text, which curl, as a separate process, must find complete on
    // disk.
    out.close();
    QProcess process;
    // The time includes curl's own start and exit, but not the writing of the bodies and the
    // config.
    const auto start = Clock::now();
    process.start(curl, {QStringLiteral("-s"), QStringLiteral("--no-progress-meter"), QStringLiteral("-K"), configPath});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return std::nullopt;
    return secondsSince(start);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Declared before the back-end and the database, so it is destroyed after them: the process
    // has stopped before its folder is removed.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("backend"));
    Backend backend(dir.filePath(QStringLiteral("backend")));
    if (!backend.start({})) {
        std::fprintf(stderr, "%s\n", qPrintable(backend.errorString()));
        return 1;
    }
    const QString token = backend.login();
    DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
    for (int n = 0; n < kOrders; ++n)
        (void)test::storeSale(db, n, 1 + n % 3);
    UploadLedger ledger(db);
    UploadCapability capability;
    capability.path = kUploadPath;
    capability.maxBatch = UploadCapability::kDefaultMaxBatch;
    blockOn(ledger.rememberCapability(capability));

    // Must come before the uploader runs, since floorBodies takes every waiting order and then
    // puts the table back. It uses the same batch size as the stored capability, which keeps the
    // two sides comparable.
    const auto floor = curlFloor(backend.baseUrl(), token, floorBodies(db, capability.maxBatch), dir.path());
    if (!floor) {
        std::fprintf(stderr, "the curl floor failed (is curl installed?)\n");
        return 1;
    }

    auto preferences = std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
    preferences->setString("token", token);
    auto api = std::make_shared<ApiClient>(std::make_shared<QNetworkAccessManager>(),
                                           std::make_shared<LoggingInterceptor>(), preferences, backend.baseUrl());
    api->updateHeader(token);
    OrderUploader uploader(db, std::make_shared<OrderUploadRepo>(api), preferences, nullptr, nullptr);
    QEventLoop loop;
    QObject::connect(&uploader, &OrderUploader::idle, &loop, &QEventLoop::quit);
    // The span runs from here until the idle signal ends the loop; building the objects above is
    // not counted.
    const auto start = Clock::now();
    uploader.start();
    loop.exec();
    const double seconds = secondsSince(start);
    // Going idle does not prove success. A run that stopped early would give a flattering time, so
    // it ends with code 1 and no BENCH line.
    if (uploader.waitingCount() != 0 || !uploader.lastError().isEmpty()) {
        std::fprintf(stderr, "the upload ended with %d orders waiting: %s\n", uploader.waitingCount(),
                     qPrintable(uploader.lastError()));
        return 1;
    }
    // A ratio above 1 means slower than curl: 0.600 s against a floor of 0.400 s prints
    // ratio=1.50.
    std::printf("BENCH order_upload_1000_s %.3f s floor=%.3f ratio=%.2f\n", seconds, *floor, seconds / *floor);
    return 0;
}
