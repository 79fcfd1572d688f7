// Setting up the counter's server: which addresses and CA files are
// accepted, where they are kept (apart from the signed-in user's
// preferences, which a sign-out clears), what is in force after a start,
// and what "Test connection" finds against a real back-end, a TLS one, a
// port with nobody listening and a web server that is not ours.

#include "../support/backend_process.h"
#include "../support/temp_preferences.h"
#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/repository/config_repo.h"
#include "data/repository/splash_repo.h"
#include "platform/preference_store.h"
#include "utill/api_base_url.h"
#include "utill/block_on.h"
#include "utill/http_connection_settings.h"
#include "utill/server_probe.h"
#include "utill/server_settings.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace brimvale;
using namespace std::chrono_literals;

namespace {

/// A web server that answers every request with `answer` (a whole HTTP
/// response); with `atFirstBytes`, as soon as anything arrives (as a plain
/// HTTP server answers a TLS greeting it cannot read).
class FixedAnswerServer {
public:
    explicit FixedAnswerServer(QByteArray answer, bool atFirstBytes = false) : m_answer(std::move(answer)) {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, atFirstBytes] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, atFirstBytes] {
                    if (!socket->readAll().contains("\r\n\r\n") && !atFirstBytes)
                        return;
                    socket->write(m_answer);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QByteArray m_answer;
    QTcpServer m_server;
};

QByteArray httpAnswer(const QByteArray &status, const QByteArray &type, const QByteArray &body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

quint16 closedPort() {
    QTcpServer probe; // free a moment ago, nobody listening now
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TstServerSetup final : public QObject {
    Q_OBJECT
private slots:
    void init() { HttpConnectionSettings::install(); }
    void cleanup() {
        ApiBaseUrl::setStored({});
        ApiBaseUrl::setOverride({});
        ServerSettings::setCaOverride({});
        HttpConnectionSettings::install();
        HttpConnectionSettings::trustForOrigin({}, {});
    }

    void addressProblems_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("problem");
        QTest::newRow("https") << "https://pos.example.com" << "";
        QTest::newRow("https with port and path") << "https://pos.example.com:8443/pos/" << "";
        QTest::newRow("http loopback") << "http://127.0.0.1:8080" << "";
        QTest::newRow("http localhost") << "http://localhost:8080" << "";
        QTest::newRow("surrounding spaces") << "  https://pos.example.com  " << "";
        QTest::newRow("empty") << "" << "server_address_empty";
        QTest::newRow("spaces only") << "   " << "server_address_empty";
        QTest::newRow("http elsewhere") << "http://pos.example.com" << "server_address_not_https";
        QTest::newRow("http private network") << "http://192.168.1.20" << "server_address_not_https";
        QTest::newRow("other scheme") << "ftp://pos.example.com" << "server_address_not_https";
        QTest::newRow("no scheme") << "pos.example.com" << "server_address_invalid";
        QTest::newRow("no host") << "https://" << "server_address_invalid";
        QTest::newRow("query") << "https://pos.example.com/?x=1" << "server_address_invalid";
        QTest::newRow("user info") << "https://me:secret@pos.example.com" << "server_address_invalid";
        QTest::newRow("space inside") << "https://pos example.com" << "server_address_invalid";
    }
    void addressProblems() {
        QFETCH(QString, address);
        QFETCH(QString, problem);
        QCOMPARE(ServerSettings::addressProblem(address), problem);
    }

    void caFileProblems() {
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        QVERIFY(test::makeLoopbackCertificate(cert, pki.filePath(QStringLiteral("key.pem"))));
        QFile notPem(pki.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notPem.open(QIODevice::WriteOnly) && notPem.write("not a certificate") > 0);
        notPem.close();

        QCOMPARE(ServerSettings::caFileProblem({}), QString());
        QCOMPARE(ServerSettings::caFileProblem(cert), QString());
        QCOMPARE(ServerSettings::caFileProblem(notPem.fileName()), QStringLiteral("server_ca_file_unreadable"));
        QCOMPARE(ServerSettings::caFileProblem(pki.filePath(QStringLiteral("gone.pem"))),
                 QStringLiteral("server_ca_file_missing"));
        QCOMPARE(ServerSettings::caFileProblem(pki.path()), QStringLiteral("server_ca_file_missing"));
        QCOMPARE(ServerSettings::caFileProblem(QStringLiteral("cert.pem")), QStringLiteral("server_ca_file_missing"));
    }

    // Saved settings are in force at once and after a start; a sign-out's
    // clearing of the user's preferences leaves them; the command line still
    // chooses over them.
    void savedServerIsKeptAndInForce() {
        test::TempPreferences userPrefs;
        PreferenceStore::setDefaultFilePath(userPrefs.path());
        const QString file = ServerSettings::filePath();
        QCOMPARE(QFileInfo(file).dir(), QFileInfo(userPrefs.path()).dir());
        {
            PreferenceStore kept(file);
            QVERIFY(!ServerSettings::save(kept, QStringLiteral("http://pos.example.com"), {}));
            QVERIFY(ServerSettings::storedAddress(kept).isEmpty());
            QVERIFY(ServerSettings::save(kept, QStringLiteral(" https://pos.example.com/ "), {}));
            QCOMPARE(ApiBaseUrl::get(), QStringLiteral("https://pos.example.com"));
        }

        blockOn(SplashRepo(userPrefs.open()).removeSharedData());
        ApiBaseUrl::setStored({});
        PreferenceStore reopened(file);
        QVERIFY(ServerSettings::load(reopened));
        QCOMPARE(ApiBaseUrl::get(), QStringLiteral("https://pos.example.com"));

        ApiBaseUrl::setOverride(QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(ApiBaseUrl::overridden());
        QCOMPARE(ApiBaseUrl::get(), QStringLiteral("http://127.0.0.1:9"));
        PreferenceStore::setDefaultFilePath({});
    }

    // The client every repository shares follows a saved server, with the
    // saved CA trusted from then on, for that server only; what is kept is
    // the certificate's text, so the file no longer matters once chosen.
    void savedCaFileIsTrusted() {
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        const QString key = pki.filePath(QStringLiteral("key.pem"));
        QVERIFY(test::makeLoopbackCertificate(cert, key));
        test::BackendProcess tls({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
        QVERIFY2(tls.start(), qPrintable(tls.errorString()));

        test::TempPreferences prefs;
        auto api = std::make_shared<ApiClient>(std::make_shared<QNetworkAccessManager>(),
                                               std::make_shared<LoggingInterceptor>(200), prefs.open(),
                                               QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        QVERIFY(!blockOn(ConfigRepo(api).getConfigInfo()).isOk());

        const QString serverFile = prefs.dir.filePath(QStringLiteral("server.json"));
        const QByteArray pem = ServerSettings::readCaFile(cert);
        {
            PreferenceStore kept(serverFile);
            QVERIFY(ServerSettings::save(kept, tls.baseUrl().toString(), pem));
        }
        api->setBaseUrl(ApiBaseUrl::get());
        QVERIFY(blockOn(ConfigRepo(api).getConfigInfo()).isOk());
        const QSslCertificate authority = QSslCertificate::fromData(pem).constFirst();
        QVERIFY(!QSslConfiguration::defaultConfiguration().caCertificates().contains(authority));
        QVERIFY(HttpConnectionSettings::hasExtraAuthoritiesFor(tls.baseUrl()));
        QVERIFY(!HttpConnectionSettings::hasExtraAuthoritiesFor(QUrl(QStringLiteral("https://pos.example.com"))));

        // The next start reads the kept text, whatever became of the file.
        QVERIFY(QFile::remove(cert));
        HttpConnectionSettings::trustForOrigin({}, {});
        ApiBaseUrl::setStored({});
        PreferenceStore reopened(serverFile);
        QCOMPARE(ServerSettings::storedCaPem(reopened), pem);
        QVERIFY(ServerSettings::load(reopened));
        QVERIFY(blockOn(ConfigRepo(api).getConfigInfo()).isOk());
        QCOMPARE(tls.stop(), 0);
    }

    // A server file of an older version names the CA file by its path: it
    // is read once, at the next start, and its text kept instead.
    void keptCaFilePathIsReadOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("a certificate") << "certificate";
        QTest::newRow("no certificate") << "text";
        QTest::newRow("vanished since") << "gone";
    }
    void keptCaFilePathIsReadOnce() {
        QFETCH(QString, file);
        const bool readable = file == QLatin1String("certificate");
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        QVERIFY(test::makeLoopbackCertificate(cert, pki.filePath(QStringLiteral("key.pem"))));
        if (file == QLatin1String("text")) {
            QFile text(cert);
            QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate) && text.write("not a certificate") > 0);
        } else if (file == QLatin1String("gone")) {
            QVERIFY(QFile::remove(cert));
        }
        const QByteArray text = ServerSettings::readCaFile(cert);
        const QString address = QStringLiteral("https://127.0.0.1:8443");
        test::TempPreferences prefs;
        PreferenceStore kept(prefs.dir.filePath(QStringLiteral("server.json")));
        QVERIFY(kept.setString(ServerSettings::kAddressKey, address));
        QVERIFY(kept.setString(ServerSettings::kCaFileKey, cert));

        QCOMPARE(ServerSettings::load(kept), readable);
        QVERIFY(!kept.containsKey(ServerSettings::kCaFileKey));
        QCOMPARE(ServerSettings::storedCaPem(kept), readable ? text : QByteArray());
        QCOMPARE(HttpConnectionSettings::hasExtraAuthoritiesFor(QUrl(address)), readable);

        // The server stays chosen, trusted or not.
        QCOMPARE(ApiBaseUrl::get(), address);

        // Whoever writes that path later decides nothing.
        QFile later(cert);
        QVERIFY(later.open(QIODevice::WriteOnly | QIODevice::Truncate) && later.write("replaced") > 0);
        later.close();
        PreferenceStore again(kept.filePath());
        QVERIFY(ServerSettings::load(again));
        QCOMPARE(ServerSettings::storedCaPem(again), readable ? text : QByteArray());
    }

    // A kept address that is no longer acceptable (written by hand, or kept
    // by a version with other rules) is not used at start: the build's
    // server is, and the file keeps what it holds for the settings to show.
    void unacceptableKeptServerIsNotUsed_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain http to another host") << "http://pos.example.com";
        QTest::newRow("not an address") << "pos example com";
        QTest::newRow("with a password") << "https://till:secret@pos.example.com";
        QTest::newRow("with a query") << "https://pos.example.com/?next=1";
    }
    void unacceptableKeptServerIsNotUsed() {
        QFETCH(QString, address);
        test::TempPreferences prefs;
        PreferenceStore kept(prefs.dir.filePath(QStringLiteral("server.json")));
        QVERIFY(kept.setString(ServerSettings::kAddressKey, address));
        ApiBaseUrl::setStored(QStringLiteral("https://earlier.example.com"));
        QVERIFY(ServerSettings::load(kept));
        QCOMPARE(ApiBaseUrl::stored(), QString());
        if (qEnvironmentVariableIsEmpty("BRIMVALE_API_BASE_URL"))
            QCOMPARE(ApiBaseUrl::get(), ApiBaseUrl::buildSetting());
        QCOMPARE(ServerSettings::storedAddress(kept), address);
    }

    void testConnection_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("firstArgument");
        QTest::newRow("our back-end") << "backend" << true << "server_test_reached" << "Brimvale Riverside";
        QTest::newRow("nobody listening") << "closed" << false << "server_test_refused" << "127.0.0.1";
        QTest::newRow("a web page") << "html" << false << "server_test_not_ours" << "127.0.0.1";
        QTest::newRow("not found") << "404" << false << "server_test_not_ours_status" << "127.0.0.1";
        QTest::newRow("json of another kind") << "json" << false << "server_test_not_ours" << "127.0.0.1";
        QTest::newRow("silent") << "silent" << false << "server_test_no_answer" << "127.0.0.1";
        QTest::newRow("https to plain http") << "plain" << false << "server_test_not_tls" << "127.0.0.1";
    }
    void testConnection() {
        QFETCH(QString, server);
        QFETCH(bool, reached);
        QFETCH(QString, key);
        QFETCH(QString, firstArgument);

        std::unique_ptr<test::BackendProcess> backend;
        std::unique_ptr<FixedAnswerServer> fixed;
        QTcpServer silent;
        QString address;
        if (server == QLatin1String("backend")) {
            backend = std::make_unique<test::BackendProcess>();
            QVERIFY2(backend->start(), qPrintable(backend->errorString()));
            address = backend->baseUrl().toString();
        } else if (server == QLatin1String("closed")) {
            address = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        } else if (server == QLatin1String("silent")) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0)); // takes the connection, never answers
            address = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        } else if (server == QLatin1String("plain")) {
            fixed = std::make_unique<FixedAnswerServer>(
                httpAnswer("400 Bad Request", "text/html", "<html><body>Bad Request</body></html>"), true);
            address = fixed->url().replace(QStringLiteral("http://"), QStringLiteral("https://"));
        } else {
            const QByteArray answer =
                server == QLatin1String("html") ? httpAnswer("200 OK", "text/html", "<html><body>Hello</body></html>")
                : server == QLatin1String("404") ? httpAnswer("404 Not Found", "text/html", "no such page")
                                                 : httpAnswer("200 OK", "application/json", R"({"status":"ok"})");
            fixed = std::make_unique<FixedAnswerServer>(answer);
            address = fixed->url();
        }

        // A short limit only where the wait is the point; a just-started
        // back-end under a sanitizer may take a while to answer.
        const ServerProbeResult found =
            blockOn(probeServer(address, {}, server == QLatin1String("silent") ? 1500ms : 15s));
        QCOMPARE(found.reached, reached);
        QCOMPARE(found.key, key);
        QVERIFY(!found.arguments.isEmpty());
        QCOMPARE(found.arguments.constFirst(), firstArgument);
        if (server == QLatin1String("closed") || server == QLatin1String("plain"))
            QCOMPARE(found.arguments.value(1), QUrl(address).authority().section(QLatin1Char(':'), 1));
        if (backend)
            QCOMPARE(backend->stop(), 0);
    }

    // A TLS server is tried with its certificate's trust as chosen in the
    // form, never with what the app has installed; a refusal says why.
    void testConnectionOverTls() {
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        const QString key = pki.filePath(QStringLiteral("key.pem"));
        QVERIFY(test::makeLoopbackCertificate(cert, key));
        test::BackendProcess tls({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
        QVERIFY2(tls.start(), qPrintable(tls.errorString()));
        const QString address = tls.baseUrl().toString();

        const ServerProbeResult untrusted = blockOn(probeServer(address, {}, 5s));
        QCOMPARE(untrusted.key, QStringLiteral("server_test_untrusted"));
        QVERIFY2(untrusted.arguments.value(0).contains(QStringLiteral("self-signed")),
                 qPrintable(untrusted.arguments.value(0)));

        const QByteArray pem = ServerSettings::readCaFile(cert);
        const ServerProbeResult trusted = blockOn(probeServer(address, pem, 5s));
        QVERIFY(trusted.reached);
        QCOMPARE(trusted.arguments.value(0), QStringLiteral("Brimvale Riverside"));

        // The certificate names 127.0.0.1; reached as "localhost" it does not fit.
        QString byName = address;
        byName.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        const ServerProbeResult mismatch = blockOn(probeServer(byName, pem, 5s));
        QCOMPARE(mismatch.key, QStringLiteral("server_test_untrusted"));
        QVERIFY2(mismatch.arguments.value(0).contains(QStringLiteral("it was made for 127.0.0.1, not for this address")),
                 qPrintable(mismatch.arguments.value(0)));

        // Nothing of the test stayed installed.
        QVERIFY(!QSslConfiguration::defaultConfiguration().caCertificates().contains(
            QSslCertificate::fromPath(cert).constFirst()));
        QCOMPARE(tls.stop(), 0);
    }
};

QTEST_GUILESS_MAIN(TstServerSetup)
#include "tst_server_setup.moc"
