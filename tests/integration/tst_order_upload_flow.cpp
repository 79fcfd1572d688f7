// The counter's orders reach the development back-end once each: through
// batches, faults of the network and of the answer, a rejected sign-in, a
// refused order and a full disk, the upload resumes on its own and in the
// end the server holds exactly the local orders, one to one. A void after
// the upload reaches the back office once, only where it is taken, and the
// history shows the sale voided.

#include "../support/leak_check.h"
#include "../support/backend_process.h"
#include "../support/counter_client.h"
#include "../support/full_disk_vfs.h"
#include "../support/language_table.h"
#include "../support/sample_sales.h"

#include "provider/order_uploader.h"
#include "order_lists.h"
#include "sql/upload_ledger.h"

#include <QAbstractItemModelTester>

#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

const QString kUploadPath = QStringLiteral("/api/v1/pos-system/customer/order/upload");

/// Quick retries, so a test sees the upload resume within a second or two.
constexpr UploadTimings kQuick{60ms, 400ms, 0.2, 2s};

/// The local orders: id → [key, is_synced, server id or 0].
struct LocalOrder {
    QString key;
    bool synced = false;
    qint64 serverId = 0;
};

std::map<qint64, LocalOrder> localOrders(DatabaseHelper &db) {
    std::map<qint64, LocalOrder> out;
    const auto rows = blockOn(db.select("SELECT o.id, o.is_synced, u.idempotency_key, u.server_order_id "
                                        "FROM orders o LEFT JOIN order_uploads u ON u.order_id = o.id"));
    for (const auto &row : rows) {
        LocalOrder order;
        order.key = QString::fromStdString(row["idempotency_key"].get<std::string>());
        order.synced = row["is_synced"].get<int>() == 1;
        order.serverId = row["server_order_id"].is_number_integer() ? row["server_order_id"].get<qint64>() : 0;
        out[row["id"].get<qint64>()] = order;
    }
    return out;
}

using ServerUploads = std::map<QString, std::pair<qint64, qint64>>;

/// The server's uploads (those not in `before`): key → [server id, local id].
/// `entries`, when given, counts them as listed, so a key stored twice shows.
ServerUploads serverUploads(const BackendProcess &backend, const ServerUploads &before = {},
                            std::size_t *entries = nullptr) {
    ServerUploads out;
    const Json list = backend.get(QStringLiteral("/__test/uploaded-orders")).json();
    std::size_t listed = 0;
    for (const Json &entry : list) {
        const QString key = QString::fromStdString(entry.at("idempotency_key").get<std::string>());
        if (before.count(key))
            continue;
        ++listed;
        out[key] = {entry.at("order_id").get<qint64>(), entry.at("local_id").get<qint64>()};
    }
    if (entries)
        *entries = listed;
    return out;
}

/// Every local order is synced and the server holds each exactly once,
/// under its key, with the id the counter kept; nothing else arrived since
/// `before`.
QString oneToOne(DatabaseHelper &db, const BackendProcess &backend, const ServerUploads &before) {
    const auto local = localOrders(db);
    std::size_t entries = 0;
    const auto server = serverUploads(backend, before, &entries);
    if (entries != server.size())
        return QStringLiteral("%1 uploads on the server under %2 keys").arg(entries).arg(server.size());
    if (local.size() != server.size())
        return QStringLiteral("%1 local orders, %2 on the server").arg(local.size()).arg(server.size());
    for (const auto &[id, order] : local) {
        const auto found = server.find(order.key);
        if (found == server.end())
            return QStringLiteral("order %1 is not on the server").arg(id);
        if (!order.synced || order.serverId != found->second.first || found->second.second != id)
            return QStringLiteral("order %1: synced %2, server id %3 / %4, local id on the server %5")
                .arg(id)
                .arg(order.synced)
                .arg(order.serverId)
                .arg(found->second.first)
                .arg(found->second.second);
    }
    return {};
}

bool settled(OrderUploader &uploader) { return uploader.isIdle() && uploader.waitingCount() == 0; }

/// The orders settled and no void left to send.
bool voidsSettled(OrderUploader &uploader) { return settled(uploader) && uploader.status().voidsWaiting == 0; }

/// The back-end's stored voids: key → [order key, server order id].
std::map<QString, std::pair<QString, qint64>> serverVoids(const BackendProcess &backend) {
    std::map<QString, std::pair<QString, qint64>> out;
    for (const Json &entry : backend.get(QStringLiteral("/__test/uploaded-voids")).json())
        out[QString::fromStdString(entry.at("idempotency_key").get<std::string>())] = {
            QString::fromStdString(entry.at("order_key").get<std::string>()), entry.at("order_id").get<qint64>()};
    return out;
}

} // namespace

class TstOrderUploadFlow final : public QObject {
    Q_OBJECT

    BackendProcess m_backend;
    QString m_token;
    ServerUploads m_before; // what earlier tests uploaded

    /// A counter over fresh files, signed in, that has read the configuration.
    std::unique_ptr<CounterClient> counter(CounterFiles &files, const QString &baseUrl = {}) {
        auto client = std::make_unique<CounterClient>(files, baseUrl.isEmpty() ? m_backend.baseUrl().toString() : baseUrl);
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        client->root().uploader().setTimings(kQuick);
        return client;
    }

private slots:
    void initTestCase() {
        FullDiskVfs::install();
        test::installLanguage();
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }
    void init() {
        QVERIFY(m_backend.clearFaults());
        QVERIFY(m_backend.clearState());
        m_before = serverUploads(m_backend);
    }

    // 120 orders go in three calls of at most 50, each stored once; they
    // join the branch's history and bills, the voided one the history only.
    void everyOrderReachesTheBackOfficeOnce() {
        CounterFiles files;
        auto client = counter(files);
        const qint64 billsBefore = m_backend.get(QStringLiteral("/api/v1/pos-system/customer/order/bills?limit=50&offset=1"), m_token)
                                       .json()["total_size"].get<qint64>();
        for (int n = 0; n < 120; ++n)
            storeSale(client->database, n);
        const auto voided = blockOn(client->orders.voidOrder(120, QStringLiteral("wrong order"), QDateTime::currentDateTime()));
        QVERIFY2(voided.voided, qPrintable(voided.message));

        OrderUploader &uploader = client->root().uploader();
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 30000));
        QVERIFY(uploader.enabled());
        QCOMPARE(uploader.waitingText(), QString());
        QCOMPARE(uploader.lastError(), QString());
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(m_backend.requestCount(kUploadPath), 3);

        const Json history =
            m_backend.get(QStringLiteral("/api/v1/pos-system/customer/order/history-orders?limit=50&offset=1"), m_token).json();
        const qint64 newestServerId = localOrders(client->database).at(120).serverId;
        QCOMPARE(history["orders"][0]["id"].get<qint64>(), newestServerId);
        QCOMPARE(history["orders"][0]["details"].size(), size_t(2));
        const qint64 billsAfter = m_backend.get(QStringLiteral("/api/v1/pos-system/customer/order/bills?limit=50&offset=1"), m_token)
                                      .json()["total_size"].get<qint64>();
        QCOMPARE(billsAfter - billsBefore, 119);
    }

    // A sale voided after its upload: the void reaches the back office once,
    // with its own key and its sale's, the bill is withdrawn and the history
    // shows the order voided; the void sent again is answered "stored" and
    // stores nothing more.
    void aVoidAfterTheUploadReachesTheBackOfficeOnce() {
        CounterFiles files;
        auto client = counter(files);
        const qint64 sold = storeSale(client->database, 1);
        storeSale(client->database, 2);
        OrderUploader &uploader = client->root().uploader();
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        QVERIFY(blockOn(UploadLedger(client->database).capability())->voids);
        const LocalOrder sale = localOrders(client->database).at(sold);
        QVERIFY(sale.synced);
        const auto billIds = [&] {
            std::set<qint64> ids;
            const Json page =
                m_backend.get(QStringLiteral("/api/v1/pos-system/customer/order/bills?limit=50&offset=1"), m_token)
                    .json();
            for (const Json &bill : page["bills"])
                ids.insert(bill["order_id"].get<qint64>());
            return ids;
        };
        QVERIFY(billIds().count(sale.serverId));
        const auto voidsBefore = serverVoids(m_backend);

        // Voided after the upload, the same day: the void goes by itself.
        const qint64 callsBefore = m_backend.requestCount(kUploadPath);
        const auto voided =
            blockOn(client->orders.voidOrder(sold, QStringLiteral("wrong table"), QDateTime::currentDateTime()));
        QVERIFY2(voided.voided, qPrintable(voided.message));
        QVERIFY(QTest::qWaitFor([&] { return voidsSettled(uploader); }, 10000));
        QCOMPARE(uploader.lastError(), QString());
        QCOMPARE(m_backend.requestCount(kUploadPath), callsBefore + 1);
        const auto stored = blockOn(client->database.select(
            "SELECT idempotency_key, server_order_id, uploaded_at FROM order_voids WHERE order_id = ?", {sold}));
        QCOMPARE(stored.size(), size_t(1));
        const QString voidKey = QString::fromStdString(stored[0].at("idempotency_key").get<std::string>());
        QCOMPARE(stored[0].at("server_order_id").get<qint64>(), sale.serverId);
        QVERIFY(stored[0].at("uploaded_at").is_string());
        auto voidsNow = serverVoids(m_backend);
        QCOMPARE(voidsNow.size(), voidsBefore.size() + 1);
        QCOMPARE(voidsNow.at(voidKey).first, sale.key);
        QCOMPARE(voidsNow.at(voidKey).second, sale.serverId);
        QVERIFY(!billIds().count(sale.serverId));

        // Sent again (an answer lost, say): "stored" with the same order, nothing more.
        const Json again = {{"orders", Json::array()},
                            {"voids", Json::array({{{"idempotency_key", voidKey.toStdString()},
                                                    {"order_key", sale.key.toStdString()},
                                                    {"local_id", sold},
                                                    {"voided_at", blockOn(client->database.select(
                                                         "SELECT voided_at FROM order_voids WHERE order_id = ?",
                                                         {sold}))[0].at("voided_at")},
                                                    {"reason", "wrong table"}}})}};
        const Json answer = m_backend.post(kUploadPath, again, m_token).json();
        QCOMPARE(answer["results"][0]["status"].get<std::string>(), std::string("stored"));
        QCOMPARE(answer["results"][0]["order_id"].get<qint64>(), sale.serverId);
        QCOMPARE(serverVoids(m_backend).size(), voidsNow.size());

        // The history page shows the order voided, and it alone of the two.
        HistoryListModel cards(&client->orders, &client->config);
        QAbstractItemModelTester cardsTester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        client->orders.clearHistoryOrdersOffset();
        blockOn(client->orders.getAllHistoryOrders(client->context(), QStringLiteral("1")));
        const auto &history = client->orders.historyOrders().items;
        QVERIFY(cards.rowCount() >= 2);
        const qint64 otherId = localOrders(client->database).rbegin()->second.serverId;
        int seen = 0;
        for (int row = 0; row < cards.rowCount(); ++row) {
            const qint64 id = history[size_t(row)].id.value_or(0);
            if (id != sale.serverId && id != otherId)
                continue;
            ++seen;
            QCOMPARE(cards.data(cards.index(row), HistoryListModel::VoidedRole).toBool(), id == sale.serverId);
        }
        QCOMPARE(seen, 2);
    }

    // A back-end that takes no voids is never sent a "voids" member: a sale
    // voided before its first sending goes voided inside it, one voided
    // after its upload waits, and goes once the back-end takes voids.
    void withoutVoidsNoVoidIsSent() {
        BackendProcess plain({QStringLiteral("--no-upload-voids")});
        QVERIFY2(plain.start(), qPrintable(plain.errorString()));
        const QString token = plain.login();
        CounterFiles files;
        CounterClient client(files, plain.baseUrl().toString());
        client.prefs->setString("token", token);
        client.api->updateHeader(token);
        OrderUploader &uploader = client.root().uploader();
        uploader.setTimings(kQuick);
        const qint64 early = storeSale(client.database, 1);
        const qint64 late = storeSale(client.database, 2);
        QVERIFY(blockOn(client.orders.voidOrder(early, QStringLiteral("left"), QDateTime::currentDateTime())).voided);
        QVERIFY(blockOn(client.config.getConfigInfoGeneral()).isSuccess);
        QVERIFY(!blockOn(UploadLedger(client.database).capability())->voids);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        QVERIFY(blockOn(client.orders.voidOrder(late, QStringLiteral("late"), QDateTime::currentDateTime())).voided);
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle(); }, 10000));
        uploader.uploadNow();
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle(); }, 10000));
        QCOMPARE(uploader.lastError(), QString());
        QCOMPARE(plain.state()["uploads_with_voids"].get<qint64>(), qint64(0));
        QCOMPARE(uploader.status().voidsWaiting, qint64(1));
        std::map<qint64, bool> voidedOnServer;
        for (const Json &entry : plain.uploadedOrders())
            voidedOnServer[entry["local_id"].get<qint64>()] = entry["voided"].get<bool>();
        QVERIFY(voidedOnServer == (std::map<qint64, bool>{{early, true}, {late, false}}));

        // Now it takes voids: the waiting one goes, once.
        QCOMPARE(sendRequest(plain.request(QStringLiteral("/__test/order-upload")), "PUT",
                             R"({"enabled": true, "voids": true})")
                     .status,
                 200);
        QVERIFY(blockOn(client.config.getConfigInfoGeneral()).isSuccess);
        QVERIFY(QTest::qWaitFor([&] { return voidsSettled(uploader); }, 10000));
        QCOMPARE(plain.state()["uploads_with_voids"].get<qint64>(), qint64(1));
        QVERIFY(plain.uploadedOrders()[1]["voided"].get<bool>());
        QCOMPARE(plain.get(QStringLiteral("/__test/uploaded-voids")).json().size(), size_t(1));
    }

    // A sale voided while its upload has no known outcome: its answer still
    // held by the back-end, or the call failed after the back-end stored it
    // and Qt's own repeat of the call was cut too. The order and the void
    // each reach the back office once, and the back office ends with the
    // order voided, whether it takes voids apart or only inside their order
    // (then a void of an order that may have arrived waits: it never rides
    // in a second copy of the order, which the back-end would take as the
    // first one and ignore).
    void aVoidWhileItsSaleIsUnsettled_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("voidsApart");
        QTest::newRow("answer held, voids apart") << "hold" << true;
        QTest::newRow("answer held, voids inside orders") << "hold" << false;
        QTest::newRow("stored, repeat cut, voids apart") << "drop" << true;
        QTest::newRow("stored, repeat cut, voids inside orders") << "drop" << false;
    }
    void aVoidWhileItsSaleIsUnsettled() {
        QFETCH(QString, fault);
        QFETCH(bool, voidsApart);
        const auto takeVoids = [&](bool apart) {
            return sendRequest(m_backend.request(QStringLiteral("/__test/order-upload")), "PUT",
                               apart ? R"({"enabled": true, "voids": true})" : R"({"enabled": true, "voids": false})")
                       .status == 200;
        };
        QVERIFY(takeVoids(voidsApart));
        const auto restore = qScopeGuard([&] { (void)takeVoids(true); });
        CounterFiles files;
        auto client = counter(files);
        const qint64 sold = storeSale(client->database, 1);
        OrderUploader &uploader = client->root().uploader();
        uploader.setTimings(UploadTimings{60s, 60s, 0.0, 60s}); // no retry of its own meanwhile
        const QString path = QLatin1Char('=') + kUploadPath;
        if (fault == QLatin1String("hold")) {
            QVERIFY(m_backend.addFault({{"path", path.toStdString()}, {"kind", "hold"}, {"times", 1}}));
        } else {
            // Stored and cut, then Qt's own repeats cut before they are read.
            QVERIFY(m_backend.addFault({{"path", path.toStdString()}, {"kind", "drop"}, {"times", 1}}));
            QVERIFY(m_backend.addFault({{"path", path.toStdString()}, {"kind", "close"}, {"times", 2}}));
        }
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        if (fault == QLatin1String("hold"))
            QVERIFY(QTest::qWaitFor([&] { return m_backend.heldAnswers() == 1; }, 10000));
        else
            QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle() && !uploader.lastError().isEmpty(); }, 10000));
        QCOMPARE(serverUploads(m_backend, m_before).size(), size_t(1));
        if (fault == QLatin1String("drop")) // Qt did repeat the call on its own
            QVERIFY(m_backend.requestCount(kUploadPath) >= 2);

        const auto voided = blockOn(client->orders.voidOrder(sold, QStringLiteral("wrong table"), QDateTime::currentDateTime()));
        QVERIFY2(voided.voided, qPrintable(voided.message));
        if (fault == QLatin1String("hold"))
            QVERIFY(m_backend.releaseHeld());
        uploader.setTimings(kQuick);
        uploader.uploadNow();
        const auto voidGone = [&] { return voidsApart ? voidsSettled(uploader) : settled(uploader); };
        QVERIFY2(QTest::qWaitFor([&] { return uploader.isIdle() && voidGone(); }, 10000), qPrintable(uploader.lastError()));
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        const auto stored = blockOn(client->database.select(
            "SELECT uploaded_at, in_order FROM order_voids WHERE order_id = ?", {sold}));
        QCOMPARE(stored.size(), size_t(1));
        const QString key = localOrders(client->database).at(sold).key;
        bool voidedOnServer = false;
        for (const Json &entry : m_backend.uploadedOrders())
            if (entry["idempotency_key"].get<std::string>() == key.toStdString())
                voidedOnServer = entry["voided"].get<bool>();
        qint64 voidsOfTheSale = 0;
        for (const auto &[voidKey, of] : serverVoids(m_backend))
            voidsOfTheSale += of.first == key ? 1 : 0;
        if (voidsApart) {
            // Sent apart, once, and marked uploaded.
            QCOMPARE(voidsOfTheSale, qint64(1));
            QVERIFY(stored[0].at("uploaded_at").is_string());
            QVERIFY(voidedOnServer);
        } else {
            // The order may have arrived unvoided: the void waits for a
            // back-end that takes it, and is not marked as sent.
            QCOMPARE(voidsOfTheSale, qint64(0));
            QVERIFY(!voidedOnServer);
            QVERIFY(stored[0].at("uploaded_at").is_null());
            QCOMPARE(stored[0].at("in_order").get<qint64>(), qint64(0));
            QCOMPARE(uploader.status().voidsWaiting, qint64(1));
        }
    }

    // A back-end that offers no upload is never sent an order, and the
    // dashboard has nothing to say about uploads.
    void withoutTheOfferNothingIsSent() {
        BackendProcess plain({QStringLiteral("--no-order-upload")});
        QVERIFY2(plain.start(), qPrintable(plain.errorString()));
        const QString token = plain.login();
        CounterFiles files;
        CounterClient client(files, plain.baseUrl().toString());
        client.prefs->setString("token", token);
        client.api->updateHeader(token);
        OrderUploader &uploader = client.root().uploader();
        uploader.setTimings(kQuick);
        for (int n = 0; n < 3; ++n)
            storeSale(client.database, n);
        QVERIFY(blockOn(client.config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle(); }, 5000));
        QVERIFY(!uploader.enabled());
        QCOMPARE(uploader.waitingText(), QString());
        QVERIFY(!uploader.nextTry());
        QCOMPARE(plain.requestCount(kUploadPath), 0);
        QCOMPARE(plain.requestCount(QStringLiteral("/api/v1/config")), 1);
        QCOMPARE(client.rowCount("server_features"), 0);
        for (const auto &[id, order] : localOrders(client.database))
            QVERIFY(!order.synced);
    }

    // The upload offer belongs to the server that made it: one kept for
    // another server sends nothing here, until this server offers its own.
    void anOfferOfAnotherServerIsNotUsed() {
        CounterFiles files;
        auto client = counter(files);
        storeSale(client->database, 1);
        UploadLedger ledger(client->database);
        blockOn(ledger.rememberCapability(UploadCapability{kUploadPath, 5, QStringLiteral("http://127.0.0.1:1")}));
        OrderUploader &uploader = client->root().uploader();
        QSignalSpy rounds(&uploader, &OrderUploader::roundEnded);
        uploader.start();
        QTRY_VERIFY(rounds.count() >= 1);
        QVERIFY(!uploader.enabled());
        QCOMPARE(m_backend.requestCount(kUploadPath), 0);

        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        QCOMPARE(blockOn(ledger.capability())->server, client->api->origin());
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        QCOMPARE(m_backend.requestCount(kUploadPath), 1);
    }

    // Each fault leaves the file consistent; the upload then resumes on its
    // own and every order ends on the server once.
    void faultsResumeOnTheirOwn_data() {
        QTest::addColumn<Json>("fault");
        QTest::addColumn<bool>("longWait"); // the client gives up on a stalled answer
        const auto row = [](const char *name, Json fault, bool longWait = false) {
            fault["path"] = "=" + kUploadPath.toStdString();
            QTest::newRow(name) << fault << longWait;
        };
        row("stall", {{"kind", "stall"}, {"times", 1}}, true);
        row("server error twice", {{"kind", "status"}, {"status", 500}, {"times", 2}});
        row("unavailable", {{"kind", "status"}, {"status", 503}, {"times", 1}});
        row("malformed answer", {{"kind", "malformed"}, {"times", 1}});
        row("answer not an object", {{"kind", "body"}, {"message", "[1, 2]"}, {"times", 1}});
        row("empty results", {{"kind", "body"}, {"message", "{\"results\": []}"}, {"times", 1}});
        // Qt sends a POST once more on its own when the connection closes
        // unanswered: three closes in a row reach the uploader.
        row("connection closed unanswered", {{"kind", "close"}, {"times", 3}});
        row("truncated answer", {{"kind", "truncate"}, {"times", 1}});
        // Stored, then the answer is lost: the repeat is answered with the same ids.
        row("stored, answer lost", {{"kind", "drop"}, {"times", 3}});
    }
    void faultsResumeOnTheirOwn() {
        QFETCH(Json, fault);
        QFETCH(bool, longWait);
        QVERIFY(m_backend.addFault(fault));
        CounterFiles files;
        auto client = counter(files);
        if (longWait)
            client->api->setTimeouts(2s, 400ms);
        for (int n = 0; n < 7; ++n)
            storeSale(client->database, n);
        OrderUploader &uploader = client->root().uploader();
        QStringList errors;
        connect(&uploader, &OrderUploader::changed, this, [&] {
            if (!uploader.lastError().isEmpty() && !errors.contains(uploader.lastError()))
                errors << uploader.lastError();
        });
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY2(QTest::qWaitFor([&] { return settled(uploader); }, 20000), qPrintable(errors.join(QLatin1Char('|'))));
        QVERIFY2(!errors.isEmpty(), "the fault was never seen");
        QCOMPARE(uploader.lastError(), QString());
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QVERIFY(m_backend.requestCount(kUploadPath) >= 2);
    }

    // An answer for some orders only: those are marked, the others go again.
    void partialAnswerMarksWhatItNames() {
        CounterFiles files;
        auto client = counter(files);
        for (int n = 0; n < 4; ++n)
            storeSale(client->database, n);
        // The server stores all four but the answer is lost; the next answer
        // names the first order only (with the id the server gave it).
        // (Qt sends a POST again by itself when the connection closes
        // unanswered, so the fault stays until the uploader has given up.)
        QVERIFY(m_backend.addFault({{"path", "=" + kUploadPath.toStdString()}, {"kind", "drop"}}));
        OrderUploader &uploader = client->root().uploader();
        uploader.setTimings(UploadTimings{60s, 60s, 0.0, 60s}); // no retry of its own meanwhile
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle() && !uploader.lastError().isEmpty(); }, 10000));
        QVERIFY(m_backend.clearFaults());
        QCOMPARE(serverUploads(m_backend, m_before).size(), size_t(4));
        const auto local = localOrders(client->database);
        const QString firstKey = local.begin()->second.key;
        const qint64 firstServerId = serverUploads(m_backend, m_before).at(firstKey).first;
        const Json partial = {{"results", Json::array({{{"idempotency_key", firstKey.toStdString()},
                                                         {"status", "stored"},
                                                         {"order_id", firstServerId}}})}};
        QVERIFY(m_backend.addFault(
            {{"path", "=" + kUploadPath.toStdString()}, {"kind", "body"}, {"message", partial.dump()}, {"times", 1}}));
        const qint64 requestsBefore = m_backend.requestCount(kUploadPath);
        uploader.uploadNow();
        QVERIFY2(QTest::qWaitFor(
            [&] { return uploader.isIdle() && m_backend.requestCount(kUploadPath) == requestsBefore + 1; }, 5000),
            qPrintable(QStringLiteral("%1 requests, %2 before; %3")
                           .arg(m_backend.requestCount(kUploadPath))
                           .arg(requestsBefore)
                           .arg(uploader.lastError())));
        QVERIFY(uploader.lastError().contains(QStringLiteral("1 of 4")));
        QCOMPARE(localOrders(client->database).begin()->second.serverId, firstServerId);
        QCOMPARE(uploader.waitingCount(), 3);
        uploader.setTimings(kQuick);
        uploader.uploadNow();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The server refuses an order it cannot read: the others are stored,
    // the cashier is told why, and nothing retries it until asked.
    void aRefusedOrderStepsAside() {
        CounterFiles files;
        auto client = counter(files);
        for (int n = 0; n < 3; ++n)
            storeSale(client->database, n);
        // A line without units, which the back-end refuses.
        QCOMPARE(blockOn(client->database.execute("UPDATE order_details SET quantity = 0 WHERE order_id = 2")), 2);
        OrderUploader &uploader = client->root().uploader();
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        QCOMPARE(uploader.refusedCount(), 1);
        QVERIFY2(uploader.refusedText().startsWith(QStringLiteral("1 order refused by the server: ")),
                 qPrintable(uploader.refusedText()));
        QCOMPARE(serverUploads(m_backend, m_before).size(), size_t(2));
        // No retry of a refusal on its own: nothing is planned.
        QVERIFY(uploader.isIdle());
        QVERIFY(!uploader.nextTry());
        QCOMPARE(m_backend.requestCount(kUploadPath), 1);

        // Mended and sent again on request: stored under the key it always had.
        const QString key = localOrders(client->database).at(2).key;
        QCOMPARE(blockOn(client->database.execute("UPDATE order_details SET quantity = 1 WHERE order_id = 2")), 2);
        uploader.sendRefusedAgain();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader) && uploader.refusedCount() == 0; }, 10000));
        QVERIFY(serverUploads(m_backend, m_before).count(key));
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // "Unauthenticated." ends the stored sign-in as every call does, and as
    // "Logout" does: the question open on the dashboard closes with it and
    // the login page stands alone. The orders wait for the next sign-in and
    // then go.
    void aRejectedSignInStopsUntilTheNext() {
        CounterFiles files;
        auto client = counter(files);
        for (int n = 0; n < 3; ++n)
            storeSale(client->database, n);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        client->navigator.showDialog(QStringLiteral("SignOutConfirmationDialog"));
        QVERIFY(m_backend.addFault({{"path", "=" + kUploadPath.toStdString()}, {"kind", "unauthenticated"}, {"times", 1}}));
        OrderUploader &uploader = client->root().uploader();
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle() && m_backend.requestCount(kUploadPath) == 1; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !client->prefs->getString("token"); }, 5000));
        QTRY_COMPARE(client->navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QCOMPARE(uploader.waitingCount(), 3);
        // Nothing runs or is planned until the next sign-in.
        QVERIFY(uploader.isIdle());
        QVERIFY(!uploader.nextTry());
        QCOMPARE(m_backend.requestCount(kUploadPath), 1);
        // A token rejected mid-way never leaves an order half-marked.
        for (const auto &[id, order] : localOrders(client->database))
            QVERIFY(!order.synced && order.serverId == 0);

        // The next sign-in: the rejected token was dropped, the new one is kept.
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The token is refused on the second call of an upload: the first
    // call's orders stay synced, the rest wait unmarked for the next sign-in.
    void aSignInRejectedMidUpload() {
        CounterFiles files;
        auto client = counter(files);
        for (int n = 0; n < 12; ++n)
            storeSale(client->database, n);
        UploadLedger ledger(client->database);
        blockOn(ledger.rememberCapability(UploadCapability{kUploadPath, 5, {}}));
        QVERIFY(m_backend.addFault({{"path", "=" + kUploadPath.toStdString()},
                                    {"kind", "unauthenticated"},
                                    {"after", 1},
                                    {"times", 1}}));
        OrderUploader &uploader = client->root().uploader();
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle() && m_backend.requestCount(kUploadPath) == 2; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !client->prefs->getString("token"); }, 5000));
        int synced = 0;
        for (const auto &[id, order] : localOrders(client->database)) {
            QCOMPARE(order.synced, id <= 5);
            QCOMPARE(order.serverId != 0, id <= 5);
            synced += order.synced;
        }
        QCOMPARE(synced, 5);
        QCOMPARE(uploader.waitingCount(), 7);

        // The next sign-in: the rejected token was dropped, the new one is kept.
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Nobody listens at the address: the request never left, so the orders
    // are not counted as sent (they can still be voided) and a retry is planned.
    void refusedConnectionSendsNothing() {
        CounterFiles files;
        auto client = counter(files, QStringLiteral("http://127.0.0.1:1"));
        const qint64 id = storeSale(client->database, 1);
        UploadLedger ledger(client->database);
        blockOn(ledger.rememberCapability(UploadCapability{kUploadPath, 50, {}}));
        OrderUploader &uploader = client->root().uploader();
        uploader.setTimings(UploadTimings{10s, 10s, 0.0, 60s});
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return uploader.isIdle() && !uploader.lastError().isEmpty(); }, 10000));
        QCOMPARE(uploader.failuresInARow(), 1);
        QVERIFY(uploader.nextTry() && *uploader.nextTry() > 5s);
        QCOMPARE(uploader.waitingText(), QStringLiteral("1 order waiting to upload"));
        QVERIFY(!blockOn(ledger.stateOf(id))->sent);
    }

    // The disk fills while the answer is written down: nothing is marked,
    // and once there is room the same keys go again and are marked once.
    void fullDiskWhileMarkingResumes() {
        CounterFiles files;
        auto client = counter(files);
        for (int n = 0; n < 5; ++n)
            storeSale(client->database, n);
        // The answer is held back until the disk is full.
        QVERIFY(m_backend.addFault({{"path", "=" + kUploadPath.toStdString()}, {"kind", "hold"}, {"times", 1}}));
        OrderUploader &uploader = client->root().uploader();
        QVERIFY(blockOn(client->config.getConfigInfoGeneral()).isSuccess);
        uploader.start();
        QVERIFY(QTest::qWaitFor([&] { return m_backend.heldAnswers() == 1; }, 10000));
        QCOMPARE(serverUploads(m_backend, m_before).size(), size_t(5));
        FullDiskVfs::setFull(true);
        QVERIFY(m_backend.releaseHeld());
        QVERIFY(QTest::qWaitFor([&] { return !uploader.lastError().isEmpty(); }, 10000));
        QVERIFY2(uploader.lastError().contains(QStringLiteral("could not record")), qPrintable(uploader.lastError()));
        FullDiskVfs::setFull(false);
        QVERIFY(QTest::qWaitFor([&] { return settled(uploader); }, 10000));
        const QString mismatch = oneToOne(client->database, m_backend, m_before);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(blockOn(client->database.select("PRAGMA integrity_check")).front()["integrity_check"].get<std::string>(),
                 std::string("ok"));
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstOrderUploadFlow)
#include "tst_order_upload_flow.moc"
