// The client's session against a real brimvale-backend process: sign-in,
// the bearer header, device registration, the user record, the stored
// configuration, the reaction to a rejected token, time-outs and TLS trust.

#include "../support/backend_process.h"
#include "../support/secret_service.h"
#include "../support/recording_server.h"
#include "../support/temp_preferences.h"
#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/datasource/remote/exception/api_error_handler.h"
#include "data/repository/auth_repo.h"
#include "data/repository/config_repo.h"
#include "data/repository/profile_repo.h"
#include "data/repository/splash_repo.h"
#include "platform/secret_store.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/profile_provider.h"
#include "provider/splash_provider.h"
#include "sql/database_helper.h"
#include "helper/api_checker.h"
#include "navigation/navigator.h"
#include "utill/block_on.h"
#include "utill/http_connection_settings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

using namespace brimvale;
using namespace std::chrono_literals;

namespace {

/// Everything the client side needs, on its own preference file.
struct Client {
    // All parts share one preference store and one ApiClient, so a sign-in made through auth shows
    // in the header of any repository a test builds over api.
    explicit Client(const QString &baseUrl)
        : prefs(tempPrefs.open())
        , api(std::make_shared<ApiClient>(std::make_shared<QNetworkAccessManager>(),
                                          std::make_shared<LoggingInterceptor>(200), prefs, baseUrl))
        , authRepo(std::make_shared<AuthRepo>(api, prefs))
        , auth(authRepo)
        , splash(std::make_shared<SplashRepo>(prefs))
        , profile(std::make_shared<ProfileRepo>(api), prefs) {}

    // Members are built in this order and destroyed in reverse: the preference file comes first
    // because the store is opened from it, and the store and api come before what is built on
    // them.
    test::TempPreferences tempPrefs;
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<ApiClient> api;
    std::shared_ptr<AuthRepo> authRepo;
    CustomAuthProvider auth;
    SplashProvider splash;
    ProfileProvider profile;
};

/// A TCP port whose backlog is full: connections to it never complete.
struct StalledPort {
    int listener = -1;
    // Kept open until the destructor, since closing them early could free places in the queue.
    std::vector<int> fillers;
    quint16 port = 0;

    // Binds to port 0 on loopback, so the system picks a free port, and listens without ever
    // accepting.
    StalledPort() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener, 0);
        // getsockname writes the chosen port back into address, which the filler connections below
        // then use as their target.
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        // The port is in network byte order in the structure and must be converted before it goes
        // into a URL.
        port = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) { // fill the queue so later handshakes hang
            // Non-blocking, so connect returns at once; a blocking one would hang this constructor
            // as soon as the queue is full.
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
            fillers.push_back(s);
        }
    }
    ~StalledPort() {
        for (int s : fillers)
            ::close(s);
        ::close(listener);
    }
};

QString demoEmail() { return QString::fromLatin1(test::BackendProcess::kDemoEmail); }
QString demoPassword() { return QString::fromLatin1(test::BackendProcess::kDemoPassword); }

} // namespace

// One backend process serves the whole run, while each test builds its own Client. Qt Test runs
// the slots in the order they are declared, which the TLS test at the end relies on.
class TstClientSession final : public QObject {
    Q_OBJECT

    std::unique_ptr<test::BackendProcess> m_backend;
    QString baseUrl() const { return m_backend->baseUrl().toString(); }

private slots:
    // The service name is set before any test stores a secret, so the entries go under the tests'
    // own name. If the backend does not start, Qt Test runs none of the tests.
    void initTestCase() {
        SecretStore::setServiceName(QStringLiteral("Brimvale POS tests"));
        m_backend = std::make_unique<test::BackendProcess>();
        QVERIFY2(m_backend->start(), qPrintable(m_backend->errorString()));
    }
    // Runs before every test and every data row, so a fault or a registration left by one does not
    // reach the next.
    void init() {
        m_backend->clearFaults();
        m_backend->clearState();
    }
    void cleanupTestCase() { QCOMPARE(m_backend->stop(), 0); }

    void signInSetsTheHeaderAtOnceAndRegistersTheDevice() {
        Client client(baseUrl());
        // Without a token the header still has a value, the literal "Bearer null"; the tests below
        // recognise a signed-out client by it.
        QCOMPARE(client.api->authorizationHeader(), QByteArrayLiteral("Bearer null"));
        QVERIFY(!client.auth.isLoggedIn());

        const ResponseModel result = blockOn(client.auth.login(demoEmail(), demoPassword()));
        QVERIFY(result.isSuccess);
        QVERIFY(client.auth.isLoggedIn());
        QVERIFY(client.auth.loginErrorMessage().isEmpty());
        // Dereferenced without a check of its own: a failed sign-in has already left the test at
        // the QVERIFY above.
        const QString token = *client.api->token();
        QCOMPARE(client.api->authorizationHeader(), "Bearer " + token.toUtf8());

        // The device registration went out right after, with no push token.
        const auto state = m_backend->state();
        // The default of false turns a missing entry into a failed check. The token itself must be
        // present as null, which the next line reads.
        QVERIFY(state.value("device_token_received", false));
        QVERIFY(state["device_token"].is_null());

        // The very next request is accepted with the new token.
        QVERIFY(blockOn(client.profile.getUserInfo()).isSuccess);
        QVERIFY(client.profile.userInfoModel()->branchId.has_value());
        // Loading the user record also writes the user's id to the preferences, where it can be
        // read without the model.
        QCOMPARE(client.prefs->getInt("my_defined_user_id"), client.profile.userInfoModel()->id);
    }

    void failedSignInShowsTheFirstServerMessage() {
        Client client(baseUrl());
        const ResponseModel result = blockOn(client.auth.login(demoEmail(), QStringLiteral("wrong")));
        QVERIFY(!result.isSuccess);
        QVERIFY(!client.auth.isLoggedIn());
        // The same wrong sign-in is posted directly, so the expected text comes from the server's
        // own answer and is not written out here.
        const auto body = m_backend->post(QStringLiteral("/api/v1/pos-system/auth/login"),
                                          {{"email", demoEmail().toStdString()}, {"password", "wrong"}});
        QCOMPARE(client.auth.loginErrorMessage(), test::firstErrorMessage(body.json()));
        // Two empty texts would pass the comparison above, so the message must also have content.
        QVERIFY(!client.auth.loginErrorMessage().isEmpty());
        QVERIFY(!client.auth.isLoading());
    }

    // The secret service is needed because the test first stores a password and then checks that
    // the wipe removed it too.
    void rejectedTokenWipesTheSessionAndReportsTheEnd() {
        BRIMVALE_REQUIRE_SECRET_SERVICE();
        Client client(baseUrl());
        QVERIFY(blockOn(client.auth.login(demoEmail(), demoPassword())).isSuccess);
        QVERIFY(blockOn(client.auth.saveUserEmailAndPassword(demoEmail(), demoPassword())).ok);
        // A key that has nothing to do with the sign-in: the wipe after a rejected token takes it
        // as well, while a plain sign-out keeps it.
        client.prefs->setBool("theme", true);
        // The server forgets every token.
        QVERIFY(m_backend->addFault({{"path", "/api/v1/pos-system/customer/info"}, {"kind", "unauthenticated"}}));

        // A repository of its own over the same ApiClient, so the call carries the signed-in token
        // and its raw answer can be handed to the checker.
        const ApiResponse answer = blockOn(ProfileRepo(client.api).getUserInfo());
        Navigator navigator;
        // Home plus one pushed screen gives a depth of 2, which must be unchanged at the end.
        navigator.setHome(QStringLiteral("DashboardScreen"));
        navigator.push(QStringLiteral("HistoryOrdersScreen"));
        // Connected before the checker runs, as the signal is sent while it works.
        QSignalSpy ended(&client.splash, &SplashProvider::sessionEnded);
        blockOn(ApiChecker::checkApi({&navigator, nullptr, &client.splash}, answer));

        QVERIFY(!client.prefs->containsKey("token"));
        QVERIFY(!client.prefs->containsKey("theme"));
        QVERIFY(!client.prefs->containsKey("user_number"));
        QCOMPARE(blockOn(client.auth.getUserPassword()), QString());
        // The end is reported once, after the wipe; the screens are the root's to close.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(navigator.depth(), 2);
        // The rejected token is not sent again.
        QCOMPARE(client.api->authorizationHeader(), QByteArrayLiteral("Bearer null"));
    }

    // The token goes only where it was issued, and only while its sign-in
    // lasts: after each event the next request carries no token (a 401
    // saying something else, or the same server saved again, keeps it).
    void tokenStaysWithItsSignIn_data() {
        // The event text picks the branch in the test; the row's name is only what the report
        // shows.
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("tokenSentAfter");
        QTest::newRow("Logout") << "logout" << false;
        QTest::newRow("Unauthenticated. in the errors list") << "errors" << false;
        QTest::newRow("Unauthenticated. as the message") << "message" << false;
        QTest::newRow("another server") << "another server" << false;
        QTest::newRow("401 with another message") << "other 401" << true;
        // Only a 401 ends a sign-in with the bare message, as the error
        // reading does: the token is kept for a session that is not ended.
        QTest::newRow("403 with the bare message") << "message 403" << true;
        QTest::newRow("the same server again") << "same server" << true;
    }
    // Gives the client a token, lets one event happen, then sends one more request and reads the
    // header it arrived with.
    void tokenStaysWithItsSignIn() {
        QFETCH(QString, event);
        QFETCH(bool, tokenSentAfter);
        test::RecordingServer issuer;
        test::RecordingServer other;
        Client client(issuer.url());
        // Sets the token directly, with no sign-in, while the base URL is the issuer's; that makes
        // the issuer the token's server.
        client.api->updateHeader(QStringLiteral("tok-1"));

        // "message" and "message 403" share the bare message body through startsWith and differ
        // only in status. "other 401" falls through to the last text.
        const QByteArray rejection = event == QLatin1String("errors")
                                         ? R"({"errors":[{"code":"auth-001","message":"Unauthenticated."}]})"
                                     : event.startsWith(QLatin1String("message")) ? R"({"message":"Unauthenticated."})"
                                                                                   : R"({"message":"Too many attempts."})";
        const int status = event == QLatin1String("message 403") ? 403 : 401;
        if (event == QLatin1String("logout")) {
            QVERIFY(client.auth.clearSharedData());
        } else if (event == QLatin1String("another server")) {
            client.api->setBaseUrl(other.url());
        } else if (event == QLatin1String("same server")) {
            // The added slash makes the text of the address differ while the server is the same,
            // so a plain string comparison would wrongly drop the token.
            client.api->setBaseUrl(issuer.url() + QStringLiteral("/"));
        } else {
            issuer.setAnswer([rejection, status](const auto &) { return test::RecordingServer::answer(status, rejection); });
            QVERIFY(!blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
            // Shows that the rejected request did carry the token, so a "Bearer null" later is the
            // effect of the answer.
            QCOMPARE(issuer.requests().constLast().headers.value("authorization"), QByteArrayLiteral("Bearer tok-1"));
            // Back to the default answer, which the next call needs to succeed; the recorded
            // requests are cleared so that the count of 1 below covers that call alone.
            issuer.setAnswer({});
            issuer.clear();
        }

        QVERIFY(blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
        // After a change of server the request arrives at the other one, so its record is the one
        // to read.
        const test::RecordingServer &target = event == QLatin1String("another server") ? other : issuer;
        QCOMPARE(target.requests().size(), 1);
        QCOMPARE(target.requests().constFirst().headers.value("authorization"),
                 tokenSentAfter ? QByteArrayLiteral("Bearer tok-1") : QByteArrayLiteral("Bearer null"));
    }

    // A redirect within the origin is followed with the token; one to
    // another origin is not followed at all, so nothing reaches it.
    void redirectsStayOnTheirOrigin_data() {
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("same origin") << true;
        QTest::newRow("another origin") << false;
    }
    void redirectsStayOnTheirOrigin() {
        QFETCH(bool, sameOrigin);
        test::RecordingServer api;
        test::RecordingServer elsewhere;
        const QString target = (sameOrigin ? api.url() : elsewhere.url()) + QStringLiteral("/moved");
        // Everything except /moved is redirected, so the first request gets the redirect and a
        // followed one gets the 200.
        api.setAnswer([target](const test::RecordingServer::Request &request) {
            return request.path == "/moved" ? test::RecordingServer::answer(200, R"({"ok":true})")
                                            : test::RecordingServer::redirect(target);
        });
        Client client(api.url());
        client.api->updateHeader(QStringLiteral("tok-1"));

        // A redirect that is not followed makes the call fail; it is not taken as a success
        // without content.
        QCOMPARE(blockOn(ConfigRepo(client.api).getConfigInfo()).isOk(), sameOrigin);
        QVERIFY(elsewhere.requests().isEmpty());
        // Two requests are the original and the one to /moved; with another origin only the
        // original arrives.
        QCOMPARE(api.requests().size(), sameOrigin ? 2 : 1);
        // Within the origin the last request is the one to /moved, so this shows the token went
        // along with the redirect.
        QCOMPARE(api.requests().constLast().headers.value("authorization"), QByteArrayLiteral("Bearer tok-1"));
    }

    // The back office's reach follows the last call, apart from the
    // network: an answer, a server error, no one at the address; the
    // reason in words, never the general "Unexpected error occurred".
    void theBackOfficeReachFollowsTheLastCall() {
        test::RecordingServer api;
        int status = 200;
        // The status is captured by reference, so assigning to it changes what the server answers
        // from the next call on.
        api.setAnswer([&status](const auto &) { return test::RecordingServer::answer(status, R"({"ok":true})"); });
        Client client(api.url());
        BackOfficeReach &reach = client.api->reach();
        QVERIFY(reach.reachable()); // nothing said yet
        // Unknown counts as reachable, so a client that has made no call yet does not report an
        // outage.
        QCOMPARE(reach.state(), BackOfficeReach::State::Unknown);

        status = 503;
        QVERIFY(!blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
        QCOMPARE(reach.state(), BackOfficeReach::State::Failing);
        QVERIFY2(reach.reasonText().contains(QLatin1String("503")), qPrintable(reach.reasonText()));

        status = 422; // an answer: the back office is there
        // The call still fails: reach tells whether the back office answers, not whether it
        // accepted the request.
        QVERIFY(!blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
        QCOMPARE(reach.state(), BackOfficeReach::State::Reached);
        // The text left by the 503 must be gone once the back office has answered.
        QCOMPARE(reach.reasonText(), QString());

        // Nobody listens at the address any more.
        QTcpServer closed;
        // Listening on port 0 yields a free port; closing it at once leaves an address where
        // connections are refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        client.api->setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // Created after the address change, so it counts only what the failing call causes: one
        // signal.
        QSignalSpy told(&reach, &BackOfficeReach::changed);
        QVERIFY(!blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
        QCOMPARE(reach.state(), BackOfficeReach::State::Unreachable);
        QVERIFY(!reach.reachable());
        QVERIFY2(reach.reasonText().contains(QLatin1String("refused the connection")), qPrintable(reach.reasonText()));
        QCOMPARE(told.size(), 1);

        // No reset is needed to recover; the next successful call is enough.
        client.api->setBaseUrl(api.url());
        status = 200;
        QVERIFY(blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
        QCOMPARE(reach.state(), BackOfficeReach::State::Reached);
    }

    // A kept sign-in belongs to the server that issued it: started against
    // another one, it is not restored (and not kept).
    void keptSignInBelongsToItsServer() {
        BRIMVALE_REQUIRE_SECRET_SERVICE();
        test::RecordingServer other;
        Client client(baseUrl());
        QVERIFY(blockOn(client.auth.login(demoEmail(), demoPassword())).isSuccess);

        // Drops the token from the client, so a header with a token after restoreSession must come
        // from what was kept.
        client.api->forgetToken();
        QVERIFY(blockOn(client.auth.restoreSession()));
        QVERIFY(client.api->authorizationHeader() != QByteArrayLiteral("Bearer null"));

        // Only the address changes here; the kept sign-in is the one just restored, and it must
        // now be refused.
        client.api->setBaseUrl(other.url());
        QVERIFY(!blockOn(client.auth.restoreSession()));
        QVERIFY(!client.auth.isLoggedIn());
        QVERIFY(blockOn(ConfigRepo(client.api).getConfigInfo()).isOk());
        // The first request this server received is checked, so no earlier one could have brought
        // the token to it.
        QCOMPARE(other.requests().constFirst().headers.value("authorization"), QByteArrayLiteral("Bearer null"));
    }

    void rememberedPasswordLivesOnlyInTheSecretStore() {
        BRIMVALE_REQUIRE_SECRET_SERVICE();
        Client client(baseUrl());
        // The password differs from the demo one, and this call makes no sign-in: storing does not
        // depend on the server accepting it.
        QVERIFY(blockOn(client.auth.saveUserEmailAndPassword(demoEmail(), QStringLiteral("s3cret-pass"))).ok);
        QCOMPARE(client.auth.getUserEmail(), demoEmail());
        QCOMPARE(blockOn(client.auth.getUserPassword()), QStringLiteral("s3cret-pass"));
        // The file is searched as raw bytes, so the password would be found under any key.
        QFile file(client.tempPrefs.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("s3cret-pass"));
        QVERIFY(blockOn(client.auth.clearUserEmailAndPassword()).ok);
        QCOMPARE(client.auth.getUserEmail(), QString());
        QCOMPARE(blockOn(client.auth.getUserPassword()), QString());
    }

    // Signing out ends the session but keeps the remembered user and the settings, unlike the wipe
    // after a rejected token, which removes these same two keys.
    void signOutKeepsTheOtherKeys() {
        Client client(baseUrl());
        QVERIFY(blockOn(client.auth.login(demoEmail(), demoPassword())).isSuccess);
        client.prefs->setString("user_number", demoEmail());
        client.prefs->setBool("theme", true);
        QVERIFY(client.auth.clearSharedData());
        QVERIFY(!client.auth.isLoggedIn());
        QVERIFY(client.prefs->containsKey("user_number"));
        QVERIFY(client.prefs->containsKey("theme"));
    }

    void configurationIsStoredWithTheUsersBranch() {
        Client client(baseUrl());
        QTemporaryDir dir;
        DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
        // The provider fetches through the repository and stores in the database, so the test can
        // look at both the model and the stored copy.
        ConfigProvider config(std::make_shared<ConfigRepo>(client.api), database);

        QVERIFY(blockOn(config.getConfigInfoGeneral()).isSuccess);
        // The general call brings the test account's email and password; the call made with a
        // branch, below, must leave a model without them.
        QCOMPARE(config.posTestEmail(), demoEmail());
        QVERIFY(!config.posTestPassword().isEmpty());

        QVERIFY(blockOn(config.getConfigInfo({}, QStringLiteral("Counter Branch 7"))).isSuccess);
        QCOMPARE(config.branchName(), QStringLiteral("Counter Branch 7"));
        QVERIFY(config.configModel()->baseUrls.has_value());
        QVERIFY(!config.configModel()->posTestEmail.has_value());
        QVERIFY(!config.configModel()->posTestPassword.has_value());
        // Read back through the database, so the branch name is shown to be stored and not just
        // held by the provider.
        const auto stored = blockOn(database.getConfig());
        QCOMPARE(stored->branchName, std::optional<QString>(QStringLiteral("Counter Branch 7")));
    }

    // When the server fails with a bare status, the message shown is the standard reason phrase of
    // that status.
    void statusFaultsBecomeMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("500 reason phrase") << 500 << "Internal Server Error";
        QTest::newRow("503 reason phrase") << 503 << "Service Unavailable";
    }
    void statusFaultsBecomeMessages() {
        QFETCH(int, status);
        QFETCH(QString, message);
        Client client(baseUrl());
        // The fault applies to the configuration path; init clears it before the next row.
        QVERIFY(m_backend->addFault({{"path", "/api/v1/config"}, {"kind", "status"}, {"status", status}}));
        QCOMPARE(blockOn(ConfigRepo(client.api).getConfigInfo()).message(), message);
    }

    void receiveTimeout() {
        Client client(baseUrl());
        // The connect limit comes first, the receive limit second. The 3000 ms stall is well past
        // 500 ms, while 5 s leaves the connection ample time, so only the receive limit can run
        // out.
        client.api->setTimeouts(5s, 500ms);
        QVERIFY(m_backend->addFault({{"path", "/api/v1/config"}, {"kind", "stall"}, {"ms", 3000}}));
        QCOMPARE(blockOn(ConfigRepo(client.api).getConfigInfo()).message(),
                 QStringLiteral("Receive timeout in connection with API server"));
    }

    void connectTimeout() {
        StalledPort stalled;
        Client client(QStringLiteral("http://127.0.0.1:%1").arg(stalled.port));
        // The limits are the other way round from receiveTimeout: the connection never completes,
        // so the 500 ms connect limit ends the call.
        client.api->setTimeouts(500ms, 5s);
        QCOMPARE(blockOn(ConfigRepo(client.api).getConfigInfo()).message(),
                 QStringLiteral("Connection timeout with API server"));
    }

    void refusedConnection() {
        QTcpServer probe; // a port that was free a moment ago and has no listener now
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        Client client(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // The answer carries the general message even here; the refusal in words is found in the
        // reach's reason text.
        QCOMPARE(blockOn(ConfigRepo(client.api).getConfigInfo()).message(), QStringLiteral("Unexpected error occurred"));
    }

    void credentialsNeverReachTheLog() {
        QStringList lines;
        // A message handler is a plain function pointer, so its lambda cannot capture lines; the
        // static pointer gives it the way in.
        static QStringList *sink = nullptr;
        sink = &lines;
        // Turns on debug output for all categories, since a log that stays silent would prove
        // nothing.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
            // The category is put before the text, so it is searched too; it may be null, hence
            // the empty fallback.
            sink->append(QString::fromLatin1(ctx.category ? ctx.category : "") + QLatin1Char(' ') + msg);
        });
        {
            Client client(baseUrl());
            QVERIFY(blockOn(client.auth.login(demoEmail(), demoPassword())).isSuccess);
            QVERIFY(blockOn(client.profile.getUserInfo()).isSuccess);
            (void)blockOn(client.auth.login(demoEmail(), QStringLiteral("wrong-pass-123")));
            const QString token = *client.api->token();
            // Put back before the list is walked: a message logged during the loop would append to
            // the list being iterated.
            qInstallMessageHandler(previous);
            QVERIFY(!lines.isEmpty()); // the exchanges were logged
            for (const QString &line : lines) {
                QVERIFY2(!line.contains(demoPassword()), qPrintable(line));
                QVERIFY2(!line.contains(QStringLiteral("wrong-pass-123")), qPrintable(line));
                QVERIFY2(!line.contains(token), qPrintable(line));
                QVERIFY2(!line.contains(QStringLiteral("Authorization"), Qt::CaseInsensitive), qPrintable(line));
                QVERIFY2(!line.contains(QStringLiteral("Bearer")), qPrintable(line));
            }
        }
        // An empty rule set takes back the debug output for the tests that follow.
        QLoggingCategory::setFilterRules({});
    }

    // Last: it changes the process-wide TLS settings.
    void tlsNeedsATrustedCertificate() {
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        const QString key = pki.filePath(QStringLiteral("key.pem"));
        QVERIFY(test::makeLoopbackCertificate(cert, key));
        // A second backend with its own certificate; the shared one is reached without TLS and
        // stays untouched.
        test::BackendProcess tls({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
        QVERIFY2(tls.start(), qPrintable(tls.errorString()));

        HttpConnectionSettings::install();
        // Starts with no extra authority for any origin, so the first call must be refused.
        HttpConnectionSettings::trustForOrigin({}, {});
        Client untrusting(tls.baseUrl().toString());
        // The refusal says why, naming the unknown authority.
        QCOMPARE(blockOn(ConfigRepo(untrusting.api).getConfigInfo()).message(),
                 QStringLiteral("The server's certificate is not trusted: it is self-signed (%1) and not trusted by this "
                                "counter")
                     .arg(QSslCertificate::fromPath(cert).constFirst().issuerDisplayName()));

        // The certificate is self-signed, so it is its own authority and the same file serves as
        // the trusted one.
        const auto authority = QSslCertificate::fromPath(cert);
        // The origin is taken from the backend's URL, since its port is known only after the
        // start.
        HttpConnectionSettings::trustForOrigin(HttpConnectionSettings::originOf(tls.baseUrl()), authority);
        Client trusting(tls.baseUrl().toString());
        QVERIFY(blockOn(ConfigRepo(trusting.api).getConfigInfo()).isOk());
        // Trusted for the back-end's origin only, never for every connection.
        QVERIFY(!QSslConfiguration::defaultConfiguration().caCertificates().contains(authority.constFirst()));

        // Trusting again replaces the extra authority instead of adding to it.
        HttpConnectionSettings::trustForOrigin(QStringLiteral("https://127.0.0.1:1"), authority);
        // A new Client has its own network manager, so no connection opened while the certificate
        // was trusted can be reused.
        Client untrustingAgain(tls.baseUrl().toString());
        QVERIFY(!blockOn(ConfigRepo(untrustingAgain.api).getConfigInfo()).isOk());
        HttpConnectionSettings::trustForOrigin({}, {});
        QCOMPARE(tls.stop(), 0);
    }
};

// Runs with a QCoreApplication, so there is an event loop for the network calls but no display is
// needed.
QTEST_GUILESS_MAIN(TstClientSession)
#include "tst_client_session.moc"
