// Orders survive the program being killed at any moment: a writer process
// places orders in a loop and is killed with SIGKILL, 200 times; after each
// kill the database file is intact and every order has all its lines. The
// writer says when a write starts and ends, so the test knows where each kill
// landed: every other kill aims at a write just begun, the others fall at
// random, and kills inside a write must have happened.

#include "../support/order_file_check.h"

#include "data/model/cart_model.h"
#include "data/model/order_model.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>

using namespace brimvale;

namespace {

/// The writer: orders of 1 to 5 lines, the line count kept as the order's
/// amount so a reader can tell a complete order from a partial one.
int runWriter(const char *path) {
    int argc = 1;
    char name[] = "writer";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    DatabaseHelper database(QString::fromLocal8Bit(path));
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 n = 0;; ++n) {
        const int lines = int(n % 5) + 1;
        OrderModel order;
        order.orderAmount = lines;
        order.orderDate = QStringLiteral("2025-03-02 12:00:00");
        std::vector<CartModel> cart(static_cast<size_t>(lines));
        for (int i = 0; i < lines; ++i) {
            cart[size_t(i)].productId = QString::number(i + 1);
            cart[size_t(i)].quantity = i + 1;
            cart[size_t(i)].product.id = i + 1;
            cart[size_t(i)].product.name = QStringLiteral("Item %1").arg(i + 1);
        }
        std::printf("writing\n");
        std::fflush(stdout);
        (void)blockOn(database.insertOrder(order, cart));
        // One mark per stored order: the test kills only after this run stored one.
        std::printf("+\n");
        std::fflush(stdout);
    }
}

} // namespace

class TstCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeOrders() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.db"));
        QRandomGenerator random(20261215);
        qint64 lastCount = 0;
        int insideAWrite = 0;
        for (int round = 0; round < 200; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), path});
            QVERIFY(writer.waitForStarted(10000));
            QVERIFY2(writer.waitForReadyRead(20000), "the writer did not start");
            // Once this run stored an order (a busy machine may take a while
            // to get there), kill it somewhere in the middle of its next writes.
            QByteArray said = writer.readAll();
            while (!said.contains('+')) {
                QVERIFY2(writer.waitForReadyRead(20000), "the writer stored nothing");
                said += writer.readAll();
            }
            if (round % 2) {
                QTest::qWait(int(random.bounded(0, 30)));
            } else {
                // At the start of the next write.
                while (!said.endsWith("writing\n")) {
                    QVERIFY2(writer.waitForReadyRead(20000), "the writer stopped writing");
                    said += writer.readAll();
                }
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            said += writer.readAll();
            if (said.endsWith("writing\n"))
                ++insideAWrite;

            const test::OrderFileCheck check =
                test::inspectOrderFile(path, QStringLiteral("CAST(o.order_amount AS INTEGER)"));
            QVERIFY2(check.integrity == QLatin1String("ok"), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(check.integrity)));
            QVERIFY2(check.incomplete == 0, qPrintable(QStringLiteral("round %1: %2 orders without all their lines")
                                                           .arg(round)
                                                           .arg(check.incomplete)));
            // Nothing committed is lost: this run's reported order is there.
            QVERIFY2(check.orders > lastCount, qPrintable(QStringLiteral("round %1: %2 orders, %3 before")
                                                              .arg(round)
                                                              .arg(check.orders)
                                                              .arg(lastCount)));
            lastCount = check.orders;
        }
        qInfo() << "orders written over 200 kills:" << lastCount << "; kills inside a write:" << insideAWrite;
        QVERIFY2(insideAWrite > 0, "no kill landed inside a write");
    }
};

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(argv[2]);
    QCoreApplication app(argc, argv);
    TstCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
