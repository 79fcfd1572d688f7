// The development back-end as a program: command line, seeding, a store
// that outlives the process, HTTPS, signals.

#include "../support/backend_process.h"

#include <QDirIterator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QtTest>

#include <csignal>

using namespace brimvale::test;

namespace {

// These paths come after the base URL. The helper's request, get and post take the bare path,
// while the plain HTTP check in https() appends it to the URL text by hand.
const QString kConfig = QStringLiteral("/api/v1/config");
const QString kInfo = QStringLiteral("/api/v1/pos-system/customer/info");
const QString kList = QStringLiteral("/api/v1/pos-system/customer/restaurant_table/get-all-reservations");
const QString kAdd = QStringLiteral("/api/v1/pos-system/customer/restaurant_table/add-reservation");

// The guest name is what storeOutlivesTheProcess() looks for after the restart, so it must differ
// from the names the seed produces.
const Json kReservation = {{"customer_name", "Kept Guest"},
                           {"customer_contact_phone", "+447700900888"},
                           {"reservation_time", "2025-03-05T19:00:00.000"},
                           {"guest_count", 4}};

/// A quick seed for back-ends started only to look at their answers.
const QStringList kSmallSeed = {QStringLiteral("--seed-products"), QStringLiteral("3"),
                                QStringLiteral("--seed-categories"), QStringLiteral("1"),
                                QStringLiteral("--seed-bills"), QStringLiteral("0"),
                                QStringLiteral("--seed-history"), QStringLiteral("0"),
                                QStringLiteral("--seed-reservations"), QStringLiteral("0")};

/// Runs the back-end with exactly `arguments` until it ends by itself.
struct Finished {
    // The -1 default is what a run that never ended normally reports. It matches neither the 0 nor
    // the 1 that callers expect, so a hang or a crash fails their first comparison.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Returns only once the process is gone. A back-end that accepts its arguments and keeps serving
// is killed after 60 seconds and reported as a default Finished, so its output is dropped.
Finished runToEnd(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(BRIMVALE_BACKEND_EXECUTABLE), arguments);
    // The wait also returns false when the program could not be started; the kill then has nothing
    // to act on. After a real timeout the second wait collects the killed process before its
    // QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1
    // instead of being read as a number.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

/// Every byte of every file in `folder`.
QByteArray allBytes(const QString &folder) {
    QByteArray out;
    // Hidden files and subfolders are included, so a search of the result covers whatever side
    // files the store keeps next to its main one.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            out += file.readAll();
    }
    return out;
}

} // namespace

// Qt Test calls the private slots in declaration order, and runs a slot once for each row that its
// _data twin adds. Most tests start a back-end of their own; only testRoutesOnlyWhenAsked() shares
// the two member back-ends between its rows. The class needs the moc include at the end because
// Q_OBJECT is used in a source file.
class TestBackendProcess final : public QObject {
    Q_OBJECT

private slots:
    // Takes a free port and keeps it for the life of the test object. This runs before any _data
    // slot, so commandLineErrors_data() can already read the port number for its "port in use"
    // row.
    void initTestCase() { QVERIFY(m_busyPort.listen(QHostAddress::LocalHost)); }

    void stopsOnSignal_data() {
        QTest::addColumn<int>("signal");
        // When true, the signal arrives while the back-end still owes a client an answer, so an
        // open connection must not keep it from stopping.
        QTest::addColumn<bool>("requestHeldOpen");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM while a request is held open") << int(SIGTERM) << true;
    }

    // Sends the signal itself instead of calling stop(), because the row chooses which signal is
    // used and the test inspects how the process ended.
    void stopsOnSignal() {
        QFETCH(int, signal);
        QFETCH(bool, requestHeldOpen);
        BackendProcess backend;
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        QNetworkAccessManager manager;
        // Declared after the manager so that it is destroyed first. The manager is the reply's
        // parent and would otherwise delete it, leaving this pointer to delete it a second time.
        std::unique_ptr<QNetworkReply> held;
        if (requestHeldOpen) {
            // The fault has to be in place before the request is sent, or the configuration would
            // be answered at once and nothing would be held open.
            QVERIFY(backend.addFault({{"path", "/api/v1/config"}, {"kind", "stall"}}));
            held.reset(manager.get(backend.request(kConfig)));
            // Waits until the back-end has counted the request; without this the signal could
            // overtake it and the row would repeat the plain SIGTERM case. The macro also runs the
            // event loop, which the manager needs to send anything.
            QTRY_COMPARE_WITH_TIMEOUT(backend.requestCount(kConfig), 1, 30000);
        }
        QCOMPARE(::kill(pid_t(backend.process().processId()), signal), 0);
        QVERIFY(backend.process().waitForFinished(60000));
        // A process ended by the default action of a signal is reported as CrashExit, so a normal
        // exit with code 0 shows that the back-end handled the signal and shut down by itself.
        QCOMPARE(backend.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(backend.process().exitCode(), 0);
        // This reads only output not yet consumed, so it fails if the ready line is still waiting
        // there or was printed again during shutdown.
        QVERIFY(!backend.process().readAllStandardOutput().contains("LISTENING"));
    }

    // Both options must work alone: no data folder is given, although an ordinary start without
    // one is refused with exit code 1.
    void helpAndVersion() {
        const Finished help = runToEnd({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *option : {"--port", "--data", "--seed", "--tls-cert", "--fault", "--seed-reservations",
                                   "--test-routes", "--demo"})
            QVERIFY2(help.out.contains(option), option);
        const Finished version = runToEnd({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("brimvale-backend "));
    }

    // Each row carries one mistake and is otherwise acceptable, so a refusal can be traced to that
    // mistake. That is why the rows about other options still pass a data folder.
    void commandLineErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        const QString dir = m_scratch.filePath(QStringLiteral("refused"));
        const QString data = QStringLiteral("--data");
        QTest::newRow("no data folder") << QStringList{QStringLiteral("--port"), QStringLiteral("0")};
        // 70000 lies above 65535, the highest TCP port, so it is a valid number but not a valid
        // port.
        QTest::newRow("port out of range")
            << QStringList{data, dir, QStringLiteral("--port"), QStringLiteral("70000")};
        QTest::newRow("port as word")
            << QStringList{data, dir, QStringLiteral("--port"), QStringLiteral("any")};
        // The number belongs to m_busyPort, which is still listening, so the arguments are well
        // formed and the failure comes only when the back-end tries to listen.
        QTest::newRow("port in use") << QStringList{data, dir, QStringLiteral("--port"),
                                                    QString::number(m_busyPort.serverPort())};
        QTest::newRow("unknown option") << QStringList{data, dir, QStringLiteral("--colour")};
        QTest::newRow("stray argument") << QStringList{data, dir, QStringLiteral("extra")};
        QTest::newRow("negative count")
            << QStringList{data, dir, QStringLiteral("--seed-products"), QStringLiteral("-1")};
        QTest::newRow("count as word")
            << QStringList{data, dir, QStringLiteral("--seed-bills"), QStringLiteral("many")};
        QTest::newRow("empty demo password")
            << QStringList{data, dir, QStringLiteral("--demo-password"), QString()};
        QTest::newRow("certificate without key") << QStringList{
            data, dir, QStringLiteral("--tls-cert"), m_scratch.filePath(QStringLiteral("cert.pem"))};
        // Certificate and key are both given, so the pair is complete and the refusal has to come
        // from the files, which do not exist. The row before covers the incomplete pair.
        QTest::newRow("unreadable certificate")
            << QStringList{data,
                           dir,
                           QStringLiteral("--tls-cert"),
                           m_scratch.filePath(QStringLiteral("none.pem")),
                           QStringLiteral("--tls-key"),
                           m_scratch.filePath(QStringLiteral("none.key"))};
        // A fault is written as path, colon, kind. This row has a kind the back-end does not know,
        // the next one has no kind at all.
        QTest::newRow("unknown fault kind")
            << QStringList{data, dir, QStringLiteral("--fault"), QStringLiteral("/api:explode")};
        QTest::newRow("fault without kind")
            << QStringList{data, dir, QStringLiteral("--fault"), QStringLiteral("/api/v1/config")};
    }

    // A refused start has one shape for all rows: exit code 1, no ready line, and a message on
    // standard error that starts with the program's name. If a bad argument were accepted, the
    // back-end would keep running, and runToEnd() would report -1 after its timeout.
    void commandLineErrors() {
        QFETCH(QStringList, arguments);
        const Finished run = runToEnd(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.out.contains("LISTENING"));
        QVERIFY(run.err.contains("brimvale-backend: "));
    }

    // The order of the counts must match the list of option names in seedCounts(), which pairs
    // them by index.
    void seedCounts_data() {
        QTest::addColumn<QList<int>>(
            "counts"); // products, categories, attributes, variants, bills, history, reservations
        // A separate column because not every product gets attributes: in the first row 3 of the 5
        // products do. The expected totals are multiplied from it, giving 3 * 1 = 3 attributes and
        // 3 * 1 * 4 = 12 variants.
        QTest::addColumn<int>("productsWithAttributes");
        QTest::newRow("small branch") << QList<int>{5, 2, 1, 4, 7, 3, 0} << 3;
        // Without products there is nothing to carry attributes, so both products of the
        // multiplication are 0 even though 2 attributes and 3 variants are asked for. The 60
        // history orders are more than one page of 50 holds.
        QTest::newRow("empty catalogue") << QList<int>{0, 0, 2, 3, 2, 60, 1} << 0;
    }

    void seedCounts() {
        QFETCH(QList<int>, counts);
        QFETCH(int, productsWithAttributes);
        const QStringList names = {QStringLiteral("products"),
                                   QStringLiteral("categories"),
                                   QStringLiteral("attributes-per-product"),
                                   QStringLiteral("variants-per-attribute"),
                                   QStringLiteral("bills"),
                                   QStringLiteral("history"),
                                   QStringLiteral("reservations")};
        QStringList arguments;
        // Builds one option and value per count; the first row starts with --seed-products 5.
        for (qsizetype i = 0; i < names.size(); ++i)
            arguments << QStringLiteral("--seed-") + names[i] << QString::number(counts[i]);
        BackendProcess backend(arguments);
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        const QString token = backend.login();
        QVERIFY(!token.isEmpty());
        // Counts the elements of an answer that is a bare JSON array. The cast gives QCOMPARE the
        // same type on both sides.
        const auto size = [&](const QString &path) {
            return int(backend.get(path, token).json().size());
        };
        QCOMPARE(size(QStringLiteral("/api/v1/products?branch_id=1")), counts[0]);
        QCOMPARE(size(QStringLiteral("/api/v1/categories?language_code=en")), counts[1]);
        QCOMPARE(size(QStringLiteral("/api/v1/products/all-product-attributes?branch_id=1")),
                 productsWithAttributes * counts[2]);
        QCOMPARE(size(QStringLiteral("/api/v1/products/all-product-attributes-variants?branch_id=1")),
                 productsWithAttributes * counts[2] * counts[3]);
        // Bills and history come in pages wrapped in an object, so the seeded number is read from
        // total_size and not from the length of the answer.
        const Json bills =
            backend.get(QStringLiteral("/api/v1/pos-system/customer/order/bills?limit=50&offset=1"), token)
                .json();
        QCOMPARE(bills["total_size"], Json(counts[4]));
        const Json history =
            backend
                .get(QStringLiteral("/api/v1/pos-system/customer/order/history-orders?limit=50&offset=1"),
                     token)
                .json();
        QCOMPARE(history["total_size"], Json(counts[5]));
        // The page itself is capped by the limit: 60 seeded orders give total_size 60 but 50
        // entries, while 3 give 3 of both.
        QCOMPARE(int(history["orders"].size()), qMin(counts[5], 50));
        QCOMPARE(size(kList), counts[6]);
        QCOMPARE(backend.stop(), 0);
    }

    /// The store lives in the data folder: a restart keeps tokens and
    /// reservations; --seed starts over.
    void storeOutlivesTheProcess() {
        QTemporaryDir dir;
        QString token;
        {
            // The inner scope ends this process before the next one opens the same folder, so what
            // the second one knows can only have come from the stored files.
            BackendProcess first({}, dir.path());
            QVERIFY2(first.start(), qPrintable(first.errorString()));
            token = first.login();
            QCOMPARE(first.post(kAdd, kReservation, token).status, 200);
            QCOMPARE(first.stop(), 0);
        }
        {
            BackendProcess again({}, dir.path());
            QVERIFY2(again.start(), qPrintable(again.errorString()));
            // The token was issued by the first process and there is no new login, so status 200
            // means the session was read back from the store.
            QCOMPARE(again.get(kInfo, token).status, 200);
            const Json list = again.get(kList, token).json();
            // The default seed has 12 reservations and the first process added one, which is
            // listed last. A restart that seeded again would show 12, or 25 if it added to the old
            // ones.
            QCOMPARE(list.size(), std::size_t(13));
            QCOMPARE(list.back()["customer_name"], Json("Kept Guest"));
            QCOMPARE(again.stop(), 0);
        }
        BackendProcess reseeded({QStringLiteral("--seed")}, dir.path());
        QVERIFY2(reseeded.start(), qPrintable(reseeded.errorString()));
        // Starting over also drops the sessions: the old token is refused, and a new login sees
        // the 12 seeded reservations without the added guest.
        QCOMPARE(reseeded.get(kInfo, token).status, 401);
        QCOMPARE(reseeded.get(kList, reseeded.login()).json().size(), std::size_t(12));
        QCOMPARE(reseeded.stop(), 0);
    }

    /// The demo account follows the command line, and its password is kept
    /// only as a salted hash.
    void demoAccountFromTheCommandLine() {
        QTemporaryDir dir;
        const QString email = QStringLiteral("cashier@example.test");
        const QString password = QStringLiteral("Counter-Secret-42");
        {
            BackendProcess backend(
                {QStringLiteral("--demo-email"), email, QStringLiteral("--demo-password"), password},
                dir.path());
            QVERIFY2(backend.start(), qPrintable(backend.errorString()));
            const Json config = backend.get(kConfig).json();
            QCOMPARE(textOf(config["pos_test_email"]), email);
            QCOMPARE(textOf(config["pos_test_password"]), password);
            QVERIFY(!backend.login(email, password).isEmpty());
            // login() without arguments uses the default demo account, which must not stay usable
            // next to the one named on the command line.
            QVERIFY(backend.login().isEmpty());
            QCOMPARE(backend.stop(), 0);
        }
        // Read after the back-end has stopped, so the files are in their final state.
        const QByteArray stored = allBytes(dir.path());
        // Finding the email shows that the account's data really was read; without it, the two
        // checks below would also pass on an empty result.
        QVERIFY(stored.contains(email.toUtf8()));
        QVERIFY(!stored.contains(password.toUtf8()));
        // Looks for the password as hex digits too, since a reversible encoding would get past the
        // search for the plain text.
        QVERIFY(!stored.contains(password.toUtf8().toHex()));

        // The same folder is started without the account options and without --seed. The default
        // account works again and the earlier one is refused, so the account follows the current
        // command line and not the store.
        BackendProcess backend({}, dir.path());
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        QVERIFY(!backend.login().isEmpty());
        QVERIFY(backend.login(email, password).isEmpty());
        QCOMPARE(backend.stop(), 0);
    }

    // Crosses the two accounts, default and own, with --demo present or not. Only the flag changes
    // what is announced; the account options alone never do.
    void demoSignInAnnouncedOnlyWithDemo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("announced");
        const QString demoEmail = QString::fromLatin1(BackendProcess::kDemoEmail);
        const QString demoPassword = QString::fromLatin1(BackendProcess::kDemoPassword);
        const QString ownEmail = QStringLiteral("cashier@example.test");
        const QString ownPassword = QStringLiteral("Counter-Secret-42");
        const QStringList ownAccount = {QStringLiteral("--demo-email"), ownEmail, QStringLiteral("--demo-password"),
                                        ownPassword};
        QTest::newRow("--demo") << QStringList{QStringLiteral("--demo")} << demoEmail << demoPassword << true;
        QTest::newRow("without --demo") << QStringList() << demoEmail << demoPassword << false;
        QTest::newRow("own account with --demo")
            << QStringList{QStringLiteral("--demo")} + ownAccount << ownEmail << ownPassword << true;
        QTest::newRow("own account without --demo") << ownAccount << ownEmail << ownPassword << false;
    }

    /// The public configuration answer names the demo sign-in only when the
    /// back-end is started with --demo (null members otherwise); the account
    /// signs in either way.
    void demoSignInAnnouncedOnlyWithDemo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, announced);
        // The third list is passed as empty on purpose, so that the row alone decides whether
        // --demo is given. The small seed keeps the start short, as no catalogue data is looked
        // at.
        BackendProcess backend(kSmallSeed + arguments, {}, {});
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        const HttpResult answer = backend.get(kConfig);
        QCOMPARE(answer.status, 200);
        const Json config = answer.json();
        // The "absent" fallback separates a missing member from a null one. A missing member would
        // yield that text, which equals neither the email nor null, so the comparison fails.
        QCOMPARE(config.value("pos_test_email", Json("absent")), announced ? Json(email.toStdString()) : Json());
        QCOMPARE(config.value("pos_test_password", Json("absent")),
                 announced ? Json(password.toStdString()) : Json());
        // Searches the raw answer, so the password may not turn up under any other member either
        // when it is not announced.
        QCOMPARE(answer.body.contains(password.toUtf8()), announced);
        QVERIFY(!backend.login(email, password).isEmpty());
        QCOMPARE(backend.stop(), 0);
    }

    // Crosses nine control requests with both settings, 18 rows in all. The rows without the
    // option come first because the flag is the outer loop.
    void testRoutesOnlyWhenAsked_data() {
        QTest::addColumn<bool>("testRoutes");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const struct {
            const char *name;
            QByteArray verb;
            QString path;
            QByteArray body;
        } routes[] = {
            {"read state", "GET", QStringLiteral("/__test/state"), {}},
            {"clear state", "DELETE", QStringLiteral("/__test/state"), {}},
            {"read faults", "GET", QStringLiteral("/__test/faults"), {}},
            {"add a fault", "POST", QStringLiteral("/__test/faults"),
             R"({"path": "*", "kind": "status", "status": 503})"},
            {"clear faults", "DELETE", QStringLiteral("/__test/faults"), {}},
            {"read the upload switch", "GET", QStringLiteral("/__test/order-upload"), {}},
            {"withdraw the upload", "PUT", QStringLiteral("/__test/order-upload"), R"({"enabled": false})"},
            {"read uploaded orders", "GET", QStringLiteral("/__test/uploaded-orders"), {}},
            {"read uploaded voids", "GET", QStringLiteral("/__test/uploaded-voids"), {}},
        };
        for (const bool testRoutes : {false, true})
            for (const auto &route : routes)
                QTest::addRow("%s, %s", testRoutes ? "--test-routes" : "without --test-routes", route.name)
                    << testRoutes << route.verb << route.path << route.body;
    }

    /// Without --test-routes every control route is an unknown path, and
    /// asking it changes nothing: no fault is added, the upload stays offered.
    void testRoutesOnlyWhenAsked() {
        QFETCH(bool, testRoutes);
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // A reference to one of two members, so the nine rows of a setting talk to the same
        // process and see what earlier rows left behind.
        BackendProcess &backend = testRoutes ? m_withTestRoutes : m_withoutTestRoutes;
        // The base URL is empty until a start has succeeded, so the first row of each setting
        // starts its back-end and later rows reuse it. This also works when a single row is run
        // alone.
        if (backend.baseUrl().isEmpty())
            QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        const HttpResult answer = sendRequest(backend.request(path), verb, body);
        // Cleaning up matters because the process is shared: the "add a fault" row sets status 503
        // for the path "*", which would otherwise reach the rows after it.
        if (testRoutes) {
            QCOMPARE(answer.status, 200);
            // Put back what the row changed.
            QVERIFY(backend.clearFaults());
            QVERIFY(backend.setOrderUpload(true));
            return;
        }
        QCOMPARE(answer.status, 404);
        // Compares the whole body, so a hint that the route exists under another option would
        // fail. For the first row the message reads "The route /__test/state could not be found."
        QCOMPARE(answer.json(),
                 Json({{"errors",
                        {{{"code", "not-found"},
                          {"message", QStringLiteral("The route %1 could not be found.").arg(path).toStdString()}}}}}));
        // Repeated after every refused row. Status 200 shows that the 503 fault for "*" was not
        // taken, and the pos_order_upload member shows that the upload was not withdrawn.
        const HttpResult config = backend.get(kConfig);
        QCOMPARE(config.status, 200);
        QVERIFY(config.json().contains("pos_order_upload"));
    }

    void faultsFromTheCommandLine() {
        // The option may be repeated. The third part depends on the kind: it comes back as
        // "status" for a status fault and as "ms" for a latency fault.
        BackendProcess backend({QStringLiteral("--fault"), QStringLiteral("/api/v1/config:status:503"),
                                QStringLiteral("--fault"), QStringLiteral("=/api/v1/categories:latency:50")});
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        QCOMPARE(backend.get(kConfig).status, 503);
        // A latency fault leaves the answer itself intact, so the status is still 200.
        QCOMPARE(backend.get(QStringLiteral("/api/v1/categories?language_code=en"), backend.login()).status,
                 200);
        // The faults are reported in command-line order, which the checks by index rely on.
        const Json faults = backend.state()["faults"];
        QCOMPARE(faults.size(), std::size_t(2));
        QCOMPARE(faults[0]["kind"], Json("status"));
        QCOMPARE(faults[0]["status"], Json(503));
        QCOMPARE(faults[1]["kind"], Json("latency"));
        QCOMPARE(faults[1]["ms"], Json(50));
        QCOMPARE(backend.stop(), 0);
    }

    // Both common key types are tried because the back-end has to load either from the key file.
    // For the EC key, openssl needs the curve named separately.
    void https_data() {
        QTest::addColumn<QStringList>("keyArguments");
        QTest::newRow("RSA key") << QStringList{QStringLiteral("-newkey"), QStringLiteral("rsa:2048")};
        QTest::newRow("EC key") << QStringList{QStringLiteral("-newkey"), QStringLiteral("ec"),
                                               QStringLiteral("-pkeyopt"),
                                               QStringLiteral("ec_paramgen_curve:prime256v1")};
    }

    /// With a certificate and key the back-end speaks HTTPS only, and a client
    /// that trusts the certificate gets the usual answers.
    void https() {
        QFETCH(QStringList, keyArguments);
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        const QString key = pki.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + keyArguments +
                          QStringList{QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                      QStringLiteral("-out"), cert, QStringLiteral("-days"),
                                      QStringLiteral("2"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                      QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // A missing openssl program also ends here, as the wait fails when a process cannot start.
        // The message joins the reason from QProcess with what openssl printed.
        QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0,
                 qPrintable(QStringLiteral("openssl: ") + openssl.errorString() +
                            QString::fromUtf8(openssl.readAllStandardError())));

        BackendProcess backend({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
        QVERIFY2(backend.start(), qPrintable(backend.errorString()));
        QCOMPARE(backend.baseUrl().scheme(), QStringLiteral("https"));
        QCOMPARE(backend.baseUrl().host(), QStringLiteral("127.0.0.1"));

        QNetworkRequest trusted = backend.request(kConfig);
        // The certificate is self-signed, so it has to be added as its own authority. It is set on
        // this one request only, which leaves the default configuration unchanged for the
        // untrusted request below.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(cert));
        trusted.setSslConfiguration(tls);
        const HttpResult answer = sendRequest(trusted, "GET");
        QCOMPARE(answer.status, 200);
        // The addresses handed out inside the answer must carry the https scheme and port too, or
        // a client would follow them to a place that does not answer.
        QVERIFY(
            textOf(answer.json()["base_urls"]["product_image_url"]).startsWith(backend.baseUrl().toString()));

        // The same request without the added authority has to fail in the handshake, which shows
        // that the success above came from trusting the certificate.
        const HttpResult untrusted = sendRequest(backend.request(kConfig), "GET");
        QCOMPARE(untrusted.error, QNetworkReply::SslHandshakeFailedError);

        // Keeps host and port and changes only the scheme, so plain HTTP reaches the very socket
        // that expects TLS.
        QUrl plain = backend.baseUrl();
        plain.setScheme(QStringLiteral("http"));
        QNetworkRequest plainRequest(QUrl(plain.toString() + kConfig));
        // A TLS server may simply wait for the rest of a handshake that never comes; the limit of
        // 10 seconds makes sure the request ends.
        plainRequest.setTransferTimeout(10000);
        const HttpResult overPlainHttp = sendRequest(plainRequest, "GET");
        // How the connection breaks is not fixed, so the checks ask only for some error and for no
        // status 200.
        QVERIFY(overPlainHttp.status != 200);
        QVERIFY(overPlainHttp.error != QNetworkReply::NoError);
        QCOMPARE(backend.stop(), 0);
    }

private:
    QTcpServer m_busyPort;
    // Constructing these starts nothing; testRoutesOnlyWhenAsked() starts each one when first
    // needed. They differ only in the --test-routes option.
    BackendProcess m_withTestRoutes{kSmallSeed, {}, {QStringLiteral("--test-routes")}};
    BackendProcess m_withoutTestRoutes{kSmallSeed, {}, {}};
    // Supplies paths for the refused command lines. The certificate files named under it are never
    // created.
    QTemporaryDir m_scratch;
};

// Runs on a QCoreApplication, which provides the event loop for the network requests without
// needing a display.
QTEST_GUILESS_MAIN(TestBackendProcess)
#include "tst_backend_process.moc"
