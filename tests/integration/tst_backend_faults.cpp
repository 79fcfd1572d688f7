// Fault injection of the development back-end, through its control routes.

#include "../support/backend_process.h"

#include <QtTest>

#include <memory>

using namespace brimvale::test;

namespace {

// Drives the development back-end through its control routes and checks what a client sees when an
// answer fails, comes late, is cut short or is held back. A typical test installs a fault, sends a
// request to a path, compares the outcome and relies on clearing to bring the normal answer back.
// One back-end process and one login serve the whole run, so reservations and request counters
// outlive the test that caused them. For that reason tests measure a value before and after, or
// reset the state first, and faults are cleared after each row.
const QString kConfig = QStringLiteral("/api/v1/config");
// The query belongs to the request alone: faults and request counters name the bare path,
// /api/v1/products, and still apply to this address.
const QString kProducts = QStringLiteral("/api/v1/products?branch_id=1");
const QString kAttributes = QStringLiteral("/api/v1/products/all-product-attributes?branch_id=1");
const QString kAdd = QStringLiteral("/api/v1/pos-system/customer/restaurant_table/add-reservation");
const QString kList = QStringLiteral("/api/v1/pos-system/customer/restaurant_table/get-all-reservations");

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of the slot with the same name plus _data.
class TestBackendFaults final : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so they can count on a running
    // back-end and a token that is not empty.
    void initTestCase() {
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    // Runs after each data row, also when a check ended the test early, so a fault cannot spill
    // over into the next row.
    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void cleanupTestCase() { QCOMPARE(m_backend.stop(), 0); }

    void answerFaults_data() {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty: the body is not JSON
        // The fault gives neither status nor message, so this row fixes the defaults: 500 and
        // "Internal Server Error".
        QTest::newRow("status 500")
            << QByteArray(R"({"path":"/api/v1/config","kind":"status"})") << 500
            << QByteArray(R"({"errors":[{"code":"fault","message":"Internal Server Error"}]})");
        QTest::newRow("status with message")
            << QByteArray(
                   R"({"path":"/api/v1/config","kind":"status","status":503,"message":"Down for a while"})")
            << 503 << QByteArray(R"({"errors":[{"code":"fault","message":"Down for a while"}]})");
        QTest::newRow("unauthenticated")
            << QByteArray(R"({"path":"/api/v1/config","kind":"unauthenticated"})") << 401
            << QByteArray(R"({"errors":[{"code":"auth-001","message":"Unauthenticated."}]})");
        // The status stays 200 here; a client notices the damage when it parses the body.
        QTest::newRow("malformed") << QByteArray(R"({"path":"/api/v1/config","kind":"malformed"})") << 200
                                   << QByteArray();
        // The word config in the body column is a marker, not a body: the test then expects the
        // route's normal answer.
        QTest::newRow("latency") << QByteArray(R"({"path":"/api/v1/config","kind":"latency","ms":150})")
                                 << 200 << QByteArray("config");
        // A stall with ms ends by itself and delivers the normal answer. Without ms it lasts until
        // the client gives up, as in connectionFaults_data().
        QTest::newRow("stall that ends") << QByteArray(R"({"path":"/api/v1/config","kind":"stall","ms":150})")
                                         << 200 << QByteArray("config");
    }

    void answerFaults() {
        QFETCH(QByteArray, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Fetched before the fault is installed, as the reference for the delayed answers and for
        // the recovery check at the end.
        const Json normal = m_backend.get(kConfig).json();
        QVERIFY(m_backend.addFault(Json::parse(fault.constBegin(), fault.constEnd())));
        const HttpResult result = m_backend.get(kConfig);
        QCOMPARE(result.status, status);
        // json() hands back a discarded value for a body that does not parse, so this is the test
        // for "not JSON".
        if (body.isEmpty())
            QVERIFY(result.json().is_discarded());
        else if (body == "config")
            QCOMPARE(result.json(), normal);
        else
            QCOMPARE(result.json(), Json::parse(body.constBegin(), body.constEnd()));
        // Cleared here rather than left to cleanup(), because the next request has to show that
        // the same route recovers at once.
        QVERIFY(m_backend.clearFaults());
        QCOMPARE(m_backend.get(kConfig).json(), normal);
    }

    void connectionFaults_data() {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("error");
        // The stall has no end of its own, so the client's 300 ms transfer timeout aborts it,
        // which Qt reports as OperationCanceledError. The other rows use 0, which switches the
        // timeout off, so their error comes from the closed connection.
        QTest::newRow("stall") << QByteArray(R"({"path":"/api/v1/products","kind":"stall"})") << 300
                               << int(QNetworkReply::OperationCanceledError);
        QTest::newRow("truncate") << QByteArray(R"({"path":"/api/v1/products","kind":"truncate"})") << 0
                                  << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("close") << QByteArray(R"({"path":"/api/v1/products","kind":"close"})") << 0
                               << int(QNetworkReply::RemoteHostClosedError);
    }

    /// The request reaches the back-end and ends in the transport error the
    /// client must handle; no complete body arrives. (A connection closed
    /// before any answer makes the HTTP client send the request once more.)
    void connectionFaults() {
        QFETCH(QByteArray, fault);
        QFETCH(int, timeoutMs);
        QFETCH(int, error);
        QVERIFY(m_backend.addFault(Json::parse(fault.constBegin(), fault.constEnd())));
        // Compared with "greater than" and not with before + 1, since a request sent again raises
        // the counter by more than one.
        const qint64 before = m_backend.requestCount(QStringLiteral("/api/v1/products"));
        QNetworkRequest request = m_backend.request(kProducts, m_token);
        request.setTransferTimeout(timeoutMs);
        const HttpResult result = sendRequest(request, "GET");
        QCOMPARE(int(result.error), error);
        QVERIFY(result.json().is_discarded());
        QVERIFY(m_backend.requestCount(QStringLiteral("/api/v1/products")) > before);
    }

    void matching_data() {
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("requestPath");
        QTest::addColumn<bool>("affected");
        // Three forms of fault path are covered: a plain path also takes in what lies below it, a
        // leading = limits the fault to that path, and * matches everything. The query takes no
        // part, as the exact row is hit by a request with branch_id.
        QTest::newRow("prefix covers sub-paths") << QStringLiteral("/api/v1/products") << kAttributes << true;
        QTest::newRow("exact path") << QStringLiteral("=/api/v1/products") << kProducts << true;
        QTest::newRow("exact path spares sub-paths")
            << QStringLiteral("=/api/v1/products") << kAttributes << false;
        QTest::newRow("other path") << QStringLiteral("/api/v1/config") << kProducts << false;
        QTest::newRow("everything") << QStringLiteral("*") << kProducts << true;
        QTest::newRow("everything, pictures too")
            << QStringLiteral("*") << QStringLiteral("/storage/product/product-1.png") << true;
    }

    void matching() {
        QFETCH(QString, faultPath);
        QFETCH(QString, requestPath);
        QFETCH(bool, affected);
        QVERIFY(m_backend.addFault({{"path", faultPath.toStdString()}, {"kind", "status"}, {"status", 500}}));
        // A request counts as affected when it gets the injected 500; a spared one may have any
        // other status.
        QCOMPARE(m_backend.get(requestPath, m_token).status == 500, affected);
        // The control routes never fail.
        QVERIFY(m_backend.state().is_object());
    }

    // With times set to 2, the first two requests get 502 and the third gets 200. The used-up
    // fault also leaves the list in the state, so no clearing is needed to get rid of it.
    void faultUsedUpAfterTimes() {
        QVERIFY(m_backend.addFault(
            {{"path", "/api/v1/config"}, {"kind", "status"}, {"status", 502}, {"times", 2}}));
        QCOMPARE(m_backend.get(kConfig).status, 502);
        QCOMPARE(m_backend.get(kConfig).status, 502);
        QCOMPARE(m_backend.get(kConfig).status, 200);
        QCOMPARE(m_backend.state()["faults"], Json::array());
    }

    /// A request the back-end never answered did not act; one whose answer
    /// was cut short did.
    void sideEffects_data() {
        // The added column is the number of reservations the faulty request must leave behind.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("added");
        QTest::newRow("stall") << QStringLiteral("stall") << 0;
        QTest::newRow("status") << QStringLiteral("status") << 0;
        QTest::newRow("truncate") << QStringLiteral("truncate") << 1;
    }

    void sideEffects() {
        QFETCH(QString, kind);
        QFETCH(int, added);
        // Reservations from earlier rows stay in the list, so the test works with the difference
        // and not with a fixed size.
        const std::size_t before = m_backend.get(kList, m_token).json().size();
        QVERIFY(m_backend.addFault({{"path", kAdd.toStdString()}, {"kind", kind.toStdString()}}));
        QNetworkRequest request = m_backend.request(kAdd, m_token);
        // Needed for the stall row, which would otherwise keep the request open without end.
        request.setTransferTimeout(300);
        const Json reservation = {{"customer_name", "Fault Guest"},
                                  {"customer_contact_phone", "+447700900777"},
                                  {"reservation_time", "2025-03-05T19:00:00.000"},
                                  {"guest_count", 2}};
        const HttpResult result = sendRequest(request, "POST", QByteArray::fromStdString(reservation.dump()));
        // Qt mostly reports a cut answer as an error, but when the close and
        // the last bytes arrive together it may end the reply "successfully"
        // with half a body. Either way no client can take it as an answer.
        const bool whole = result.status == 200 && result.error == QNetworkReply::NoError
                           && !result.json().is_discarded();
        QVERIFY2(!whole, qPrintable(result.errorString));
        QVERIFY(m_backend.clearFaults());
        QCOMPARE(m_backend.get(kList, m_token).json().size(), before + std::size_t(added));
    }

    // A held answer: the request is carried out at once, its answer waits
    // for the release and is then whole.
    void heldAnswerWaitsForItsRelease() {
        // The post goes through its own network manager and stays pending, because the test must
        // talk to the back-end while the answer is still outstanding.
        const std::size_t before = m_backend.get(kList, m_token).json().size();
        // One use is enough: the fault holds this post and is then spent.
        QVERIFY(m_backend.addFault({{"path", kAdd.toStdString()}, {"kind", "hold"}, {"times", 1}}));
        QNetworkAccessManager network;
        QNetworkRequest request = m_backend.request(kAdd, m_token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const Json reservation = {{"customer_name", "Held Guest"},
                                  {"customer_contact_phone", "+447700900778"},
                                  {"reservation_time", "2025-03-05T19:30:00.000"},
                                  {"guest_count", 2}};
        // Declared after the manager, so the reply is destroyed first. The manager is the reply's
        // parent and would otherwise delete it before the unique_ptr does.
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(reservation.dump())));
        // Waiting runs the event loop, which the pending post needs to get out. Once the back-end
        // reports one held answer, the request has been carried out and the list can be read.
        QVERIFY(QTest::qWaitFor([&] { return m_backend.heldAnswers() == 1; }, 10000));
        QCOMPARE(m_backend.get(kList, m_token).json().size(), before + 1);
        QVERIFY(!reply->isFinished());
        QVERIFY(m_backend.releaseHeld());
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(m_backend.heldAnswers(), qint64(0));
    }

    void requestCounts() {
        // Drops the counters of the login and of earlier tests, so the exact numbers below hold
        // whatever ran before.
        QVERIFY(m_backend.clearState());
        QCOMPARE(m_backend.state()["requests"], Json::object());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_backend.get(kConfig).status, 200);
        QCOMPARE(m_backend.get(kProducts, m_token).status, 200);
        QCOMPARE(m_backend.requestCount(kConfig), 3);
        // The request carried ?branch_id=1 but is counted under the path without its query.
        QCOMPARE(m_backend.requestCount(QStringLiteral("/api/v1/products")), 1);
        QCOMPARE(m_backend.requestCount(QStringLiteral("/api/v1/categories")), 0);
        QCOMPARE(m_backend.state()["device_token_received"], Json(false));
    }

    // Each row breaks one rule for a fault. The limits sit right at the edge: status 99 is just
    // below the lowest accepted value, and times 0 would leave nothing to use.
    void invalidFaults_data() {
        QTest::addColumn<QByteArray>("fault");
        QTest::newRow("unknown kind") << QByteArray(R"({"path":"*","kind":"explode"})");
        QTest::newRow("no path") << QByteArray(R"({"kind":"status"})");
        QTest::newRow("relative path") << QByteArray(R"({"path":"api/v1/config","kind":"status"})");
        QTest::newRow("latency without ms") << QByteArray(R"({"path":"*","kind":"latency"})");
        QTest::newRow("negative ms") << QByteArray(R"({"path":"*","kind":"stall","ms":-5})");
        QTest::newRow("status below 100") << QByteArray(R"({"path":"*","kind":"status","status":99})");
        QTest::newRow("used up from the start") << QByteArray(R"({"path":"*","kind":"status","times":0})");
        QTest::newRow("ms as text") << QByteArray(R"({"path":"*","kind":"latency","ms":"100"})");
        QTest::newRow("not an object") << QByteArray(R"(["*","status"])");
    }

    void invalidFaults() {
        QFETCH(QByteArray, fault);
        // Posted straight to the control route, because the test needs the status and error code
        // of the refusal.
        const HttpResult result =
            sendRequest(m_backend.request(QStringLiteral("/__test/faults")), "POST", fault);
        QCOMPARE(result.status, 422);
        QCOMPARE(errorCodes(result.json()), QStringList{QStringLiteral("fault")});
        // A refused fault must not be kept; with the path * it would hit all ordinary routes.
        QCOMPARE(m_backend.state()["faults"], Json::array());
    }

private:
    BackendProcess m_backend;
    // Set by initTestCase() and passed to the routes that are called as a signed-in user.
    QString m_token;
};

// Gives the test an event loop for its network traffic without needing a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackendFaults)
#include "tst_backend_faults.moc"
