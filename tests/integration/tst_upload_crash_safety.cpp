// No order is lost and none reaches the server twice however the counter is
// killed during uploads: a child counter sells and uploads in a loop against
// the development back-end and is killed with SIGKILL 200 times. The child
// says where it is, and each kill aims at one of four places in turn: while a
// sale is written, while a batch is out (the server storing it, or stored
// with the answer not yet back), after the answer but before the local mark,
// and after the mark. Where each kill landed is read from what the child said
// last, and every place must be hit. A last run then uploads what waits, and
// the server's orders must equal the local orders one to one.

#include "../support/backend_process.h"
#include "../support/counter_client.h"
#include "../support/language_table.h"
#include "../support/order_file_check.h"
#include "../support/sample_sales.h"

#include "provider/order_uploader.h"
#include "sql/upload_ledger.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>

using namespace brimvale;
using namespace brimvale::test;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

const QString kUploadPath = QStringLiteral("/api/v1/pos-system/customer/order/upload");

void say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

/// The child: sells an order every few milliseconds and uploads in batches
/// of five; with "finish" it sells nothing and ends once nothing waits.
int runCounter(const QString &folder, const QString &baseUrl, const QString &token, bool finish) {
    int argc = 1;
    char name[] = "counter";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    test::installLanguage();
    CounterFiles files(folder);
    CounterClient client(files, baseUrl);
    client.prefs->setString("token", token);
    client.api->updateHeader(token);
    UploadLedger ledger(client.database);
    blockOn(ledger.rememberCapability(UploadCapability{kUploadPath, 5, {}}));
    OrderUploader &uploader = client.root().uploader();
    uploader.setTimings(UploadTimings{20ms, 200ms, 0.2, 500ms});
    QObject::connect(&uploader, &OrderUploader::batchStep, &app, [](OrderUploader::BatchStep step) {
        switch (step) {
        case OrderUploader::BatchStep::Sent:
            say("sent");
            break;
        case OrderUploader::BatchStep::Answered:
            say("answered");
            break;
        case OrderUploader::BatchStep::Recorded:
            say("marked");
            break;
        }
    });
    QObject::connect(&uploader, &OrderUploader::idle, &app, [&] {
        if (finish && uploader.waitingCount() == 0 && uploader.lastError().isEmpty()) {
            say("done");
            app.quit();
        }
    });
    say("ready");
    uploader.start();
    if (!finish) {
        QTimer sell;
        int n = 0;
        QObject::connect(&sell, &QTimer::timeout, &app, [&] {
            ++n;
            say("selling");
            storeSale(client.database, n, 1 + n % 3);
            say("sold");
            uploader.uploadNow();
        });
        sell.start(15);
        return app.exec();
    }
    return app.exec();
}

/// The places a kill aims at, named by the child's word for them.
const QList<QByteArray> kPlaces{"selling", "sent", "answered", "marked"};

/// The place the child was in when it said `said` and no more: its last word
/// among the places ("sold" ends the sale's write, so it is none of them).
QByteArray placeOf(const QByteArray &said) {
    const QList<QByteArray> lines = said.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray word = it->trimmed();
        if (kPlaces.contains(word))
            return word;
        if (word == "sold")
            return "between";
    }
    return "before any";
}

} // namespace

class TstUploadCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void killedDuringUploadsLosesNothingAndDoublesNothing() {
        BackendProcess backend;
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        const QString token = backend.login();
        QVERIFY(!token.isEmpty());
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString path = dir.filePath(QStringLiteral("app.db"));
        QRandomGenerator random(20261216);
        qint64 lastOrders = 0;
        QMap<QByteArray, int> landed;
        for (int round = 0; round < 200; ++round) {
            const QByteArray aim = kPlaces.at(round % kPlaces.size());
            // The server answers late now and then, so kills land between
            // its store and its answer too.
            QVERIFY(backend.clearFaults());
            if (round % 2)
                QVERIFY(backend.addFault({{"path", "=" + kUploadPath.toStdString()},
                                          {"kind", "latency"},
                                          {"ms", int(random.bounded(5, 60))}}));
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--counter"), folder, backend.baseUrl().toString(), token});
            QVERIFY(child.waitForStarted(10000));
            QByteArray said;
            while (!said.contains("ready")) {
                QVERIFY2(child.waitForReadyRead(30000), "the counter did not start");
                said += child.readAll();
            }
            // Killed as soon as it says it reached the place aimed at.
            while (!said.split('\n').contains(aim)) {
                QVERIFY2(child.waitForReadyRead(30000),
                         qPrintable(QStringLiteral("round %1: the counter never said %2")
                                        .arg(round)
                                        .arg(QString::fromLatin1(aim))));
                said += child.readAll();
            }
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            said += child.readAll();
            ++landed[placeOf(said)];

            const OrderFileCheck check =
                inspectOrderFile(path, QStringLiteral("CAST(o.order_amount / 10 AS INTEGER)"));
            QVERIFY2(check.integrity == QLatin1String("ok"),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(check.integrity)));
            QVERIFY2(check.incomplete == 0, qPrintable(QStringLiteral("round %1: %2 orders without all their lines")
                                                           .arg(round)
                                                           .arg(check.incomplete)));
            QVERIFY2(check.orders >= lastOrders, qPrintable(QStringLiteral("round %1: orders went from %2 to %3")
                                                                 .arg(round)
                                                                 .arg(lastOrders)
                                                                 .arg(check.orders)));
            lastOrders = check.orders;
        }
        QVERIFY(backend.clearFaults());
        qInfo() << "where the kills landed:" << landed;
        for (const QByteArray &place : kPlaces)
            QVERIFY2(landed.value(place) > 0, qPrintable(QStringLiteral("no kill landed at \"%1\"").arg(QString::fromLatin1(place))));

        // A last run without a kill sends what waits.
        QProcess last;
        last.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--finish"), folder, backend.baseUrl().toString(), token});
        QVERIFY(last.waitForStarted(10000));
        QVERIFY2(last.waitForFinished(120000), "the last run did not finish");
        QVERIFY2(last.readAllStandardOutput().contains("done"), last.readAllStandardError().constData());

        // One to one: every local order synced with the id of the one server
        // order stored under its key, and no other server order.
        CounterFiles files(folder);
        DatabaseHelper db(files.databasePath());
        const auto local = blockOn(db.select("SELECT o.id, o.is_synced, u.idempotency_key, u.server_order_id "
                                             "FROM orders o JOIN order_uploads u ON u.order_id = o.id ORDER BY o.id"));
        QCOMPARE(qint64(local.size()), lastOrders);
        QVERIFY(lastOrders > 0);
        // By key, and the raw list as long: a key stored twice would collapse in the map.
        const Json uploaded = backend.get(QStringLiteral("/__test/uploaded-orders")).json();
        QCOMPARE(uploaded.size(), local.size());
        std::map<std::string, std::pair<qint64, qint64>> server;
        for (const Json &entry : uploaded)
            server[entry.at("idempotency_key").get<std::string>()] = {entry.at("order_id").get<qint64>(),
                                                                     entry.at("local_id").get<qint64>()};
        QCOMPARE(server.size(), local.size());
        for (const auto &row : local) {
            const auto found = server.find(row["idempotency_key"].get<std::string>());
            QVERIFY2(found != server.end(), qPrintable(QStringLiteral("order %1 is not on the server")
                                                           .arg(row["id"].get<qint64>())));
            QCOMPARE(row["is_synced"].get<int>(), 1);
            QCOMPARE(row["server_order_id"].get<qint64>(), found->second.first);
            QCOMPARE(found->second.second, row["id"].get<qint64>());
        }
        qInfo() << "orders uploaded over 200 kills:" << lastOrders;
    }
};

int main(int argc, char **argv) {
    if (argc == 5 && (std::strcmp(argv[1], "--counter") == 0 || std::strcmp(argv[1], "--finish") == 0))
        return runCounter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]), std::strcmp(argv[1], "--finish") == 0);
    QCoreApplication app(argc, argv);
    TstUploadCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_upload_crash_safety.moc"
