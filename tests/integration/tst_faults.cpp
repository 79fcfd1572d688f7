// What the network can push: answers and pictures over their size limits are
// refused with a message, without a file or a half-filled list left behind.

#include "../support/backend_process.h"
#include "../support/counter_client.h"

#include "data/datasource/remote/exception/api_error_handler.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;

class TstFaults : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void oversizedAnswerIsRefused() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        client.prefs->setString("token", m_token);
        client.api->updateHeader(m_token);
        QCOMPARE(ApiClient::kMaxBodyBytes, qint64(64) * 1024 * 1024);
        // The seeded bills page is some kilobytes; a 1 KiB limit refuses it.
        client.api->setMaxBodyBytes(1024);
        client.orders.clearBillsOffset();
        blockOn(client.orders.getAllBills(client.context(), QStringLiteral("1")));
        QCOMPARE(client.messenger.lastMessage(), QStringLiteral("The server's answer is larger than 1024 bytes and was refused"));
        QVERIFY(client.orders.bills().items.empty());
        QVERIFY(!client.orders.isBillsLoading());

        // Within the limit, the same page arrives.
        client.api->setMaxBodyBytes(ApiClient::kMaxBodyBytes);
        client.orders.clearBillsOffset();
        blockOn(client.orders.getAllBills(client.context(), QStringLiteral("1")));
        QCOMPARE(client.orders.bills().items.size(), size_t(50));
    }

    void oversizedPictureIsRefused() {
        QTemporaryDir folder;
        ImageStore images(folder.path());
        QCOMPARE(ImageStore::kMaxPictureBytes, qint64(20) * 1024 * 1024);
        images.setMaxPictureBytes(100);
        const QString url = m_backend.baseUrl().toString() + QStringLiteral("/storage/product/product-1.png");
        bool refused = false;
        QString why;
        try {
            (void)blockOn(images.saveImageLocally(url, QStringLiteral("product-1.png")));
        } catch (const std::exception &error) {
            refused = true;
            why = QString::fromUtf8(error.what());
        }
        QVERIFY(refused);
        QVERIFY2(why.contains(QLatin1String("larger than 100 bytes")), qPrintable(why));
        // Nothing is left in the folder, not even a partial file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());

        images.setMaxPictureBytes(ImageStore::kMaxPictureBytes);
        const QString path = blockOn(images.saveImageLocally(url, QStringLiteral("product-1.png")));
        QVERIFY(QFileInfo(path).size() > 100);
    }
};

QTEST_GUILESS_MAIN(TstFaults)
#include "tst_faults.moc"
