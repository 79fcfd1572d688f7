// Where the app goes at start and after sign-in, against a real back-end and
// real files: the splash decision (with a fake connectivity service), the
// loading page's outcomes, remember-me, sign-out, and the dashboard's clock
// and online badge.

#include "../support/language_table.h"
#include "../support/backend_process.h"
#include "../support/secret_service.h"
#include "../support/counter_client.h"

#include "data/repository/auth_repo.h"
#include "platform/box_store.h"
#include "platform/connectivity.h"
#include "platform/online_status.h"
#include "platform/secret_store.h"
#include "screens/auth/login_controller.h"
#include "screens/dashboard/dashboard_controller.h"
#include "screens/loading/loading_controller.h"
#include "screens/splash/splash_controller.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;
using namespace std::chrono_literals;

namespace {

/// A splash controller over `client` with short waits.
std::unique_ptr<SplashController> splashFor(CounterClient &client, Connectivity &connectivity) {
    // The online state listens from the moment the page exists and goes with it.
    auto *status = new OnlineStatus(connectivity);
    auto splash = std::make_unique<SplashController>(
        SplashController::Links{status, &client.auth, &client.main, &client.config, &client.navigator});
    status->setParent(splash.get());
    splash->setDelays(10ms, 50ms);
    client.navigator.setHome(QStringLiteral("SplashScreen"));
    return splash;
}

std::unique_ptr<LoadingController> loadingFor(CounterClient &client) {
    return std::make_unique<LoadingController>(LoadingController::Links{
        &client.profile, &client.main, &client.auth, &client.navigator, &client.messenger, &client.splash});
}

} // namespace

class TstStartFlows : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;
    CounterFiles m_cached; // a complete local copy, downloaded once
    QString m_deadUrl = QStringLiteral("http://127.0.0.1:9");

private slots:
    void initTestCase() {
        // The client's messages are the app's texts; the tests read them in English.
        test::installLanguage();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
        CounterClient client(m_cached, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        QVERIFY(client.download());
    }

    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void withoutTokenTheSplashOpensTheLogin() {
        CounterFiles files;
        CounterClient client(files, m_deadUrl);
        FakeConnectivity connectivity;
        auto splash = splashFor(client, connectivity);
        QSignalSpy navigated(splash.get(), &SplashController::navigated);
        splash->start();
        QVERIFY(navigated.wait(5000));
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
    }

    void offlineStartWithACompleteFileOpensTheDashboard() {
        // The back-end is unreachable and the machine reports no connection.
        CounterClient client(m_cached, m_deadUrl);
        FakeConnectivity connectivity({ConnectionKind::None});
        auto splash = splashFor(client, connectivity);
        QSignalSpy navigated(splash.get(), &SplashController::navigated);
        splash->start();
        QVERIFY(navigated.wait(5000));
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("DashboardScreen")});
        QVERIFY(!client.products.productList().empty());
        QCOMPARE(client.selling.selectedCategoryId(), std::optional<qint64>(1));
        QVERIFY(!client.selling.filteredProductList().empty());
        QVERIFY(client.config.configModel());
    }

    void slowDiskStillReachesTheDashboard() {
        // The local reads take far longer than the settle wait: the decision
        // waits for them instead of judging half-read data.
        CounterClient client(m_cached, m_deadUrl);
        FakeConnectivity connectivity({ConnectionKind::None});
        auto splash = splashFor(client, connectivity);
        QSignalSpy navigated(splash.get(), &SplashController::navigated);
        auto hold = client.database.holdQueue();
        splash->start();
        // The check got past its settle wait and waits for the reads.
        QTRY_COMPARE_WITH_TIMEOUT(splash->checksWaitingForReads(), 1, 10000);
        QCOMPARE(navigated.count(), 0);
        QCOMPARE(client.navigator.currentPage(), QStringLiteral("SplashScreen"));
        hold.reset();
        QVERIFY(navigated.wait(5000));
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("DashboardScreen")});
    }

    void incompleteLocalDataOpensTheLoadingPage_data() {
        QTest::addColumn<QString>("emptiedTable");
        QTest::newRow("no categories") << QStringLiteral("categories");
        QTest::newRow("no products") << QStringLiteral("products");
        QTest::newRow("no configuration") << QStringLiteral("config");
    }
    void incompleteLocalDataOpensTheLoadingPage() {
        QFETCH(QString, emptiedTable);
        CounterFiles files;
        {
            CounterClient seed(files, m_backend.baseUrl().toString());
            QVERIFY(seed.signIn(m_token));
            QVERIFY(seed.download());
            blockOn(seed.database.execute("DELETE FROM " + emptiedTable.toStdString()));
        }
        CounterClient client(files, m_deadUrl);
        FakeConnectivity connectivity;
        auto splash = splashFor(client, connectivity);
        QSignalSpy navigated(splash.get(), &SplashController::navigated);
        splash->start();
        QVERIFY(navigated.wait(5000));
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("LoadingScreen")});
    }

    void keptSessionSendsItsTokenFromTheFirstRequest() {
        BRIMVALE_REQUIRE_SECRET_SERVICE();
        CounterFiles files;
        {
            CounterClient before(files, m_backend.baseUrl().toString());
            QVERIFY(blockOn(AuthRepo(before.api, before.prefs).saveUserToken(m_token)).ok);
        }
        QVERIFY(m_backend.clearState());
        // The restart: a new client, whose HTTP client starts without a token.
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(!client.api->token());
        FakeConnectivity connectivity;
        auto splash = splashFor(client, connectivity);
        QSignalSpy navigated(splash.get(), &SplashController::navigated);
        splash->start();
        QVERIFY(navigated.wait(5000));
        QTRY_COMPARE(m_backend.requestCount(QStringLiteral("/api/v1/config")), qint64(1));
        QCOMPARE(m_backend.requestWithoutTokenCount(QStringLiteral("/api/v1/config")), qint64(0));
        QCOMPARE(client.api->token(), std::optional<QString>(m_token));
    }

    void connectivityNotices() {
        CounterFiles files;
        CounterClient client(files, m_deadUrl);
        FakeConnectivity connectivity({ConnectionKind::Wifi});
        auto splash = splashFor(client, connectivity);
        splash->setDelays(60s, 50ms); // no check from the timer in this test
        QSignalSpy notices(splash.get(), &SplashController::noticeShown);
        splash->start();
        // The first report after subscribing is the current state: no notice.
        QTRY_VERIFY(splash->online()->known());
        QCOMPARE(notices.count(), 0);

        connectivity.setKinds({ConnectionKind::Ethernet, ConnectionKind::Wifi});
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("No connection")); // wired counts as offline here
        QCOMPARE(notices.last().at(1).toBool(), false);
        QCOMPARE(notices.last().at(2).toInt(), 6000000);

        connectivity.emitEvent({});
        QCOMPARE(notices.count(), 1); // an empty report is ignored

        connectivity.setKinds({ConnectionKind::Mobile});
        QCOMPARE(notices.count(), 2);
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Connected"));
        QCOMPARE(notices.last().at(2).toInt(), 3000);
        // Coming back online runs the check: without a token, the login page.
        QTRY_COMPARE(client.navigator.currentPage(), QStringLiteral("LoginScreen"));
    }

    void overlappingChecksNavigateOnce() {
        CounterClient client(m_cached, m_deadUrl);
        FakeConnectivity connectivity({ConnectionKind::Wifi});
        auto splash = splashFor(client, connectivity);
        splash->setDelays(10ms, 300ms);
        QSignalSpy navigated(splash.get(), &SplashController::navigated);
        QSignalSpy stack(&client.navigator, &Navigator::replaced);
        splash->start();
        QTRY_COMPARE(splash->checksRunning(), 1);
        // Two reconnections while the first check waits: three checks overlap.
        connectivity.setKinds({ConnectionKind::None});
        connectivity.setKinds({ConnectionKind::Wifi});
        connectivity.setKinds({ConnectionKind::None});
        connectivity.setKinds({ConnectionKind::Wifi});
        QVERIFY(navigated.wait(5000));
        QTRY_COMPARE_WITH_TIMEOUT(splash->checksRunning(), 0, 10000);
        QCOMPARE(navigated.count(), 1);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("DashboardScreen")});
    }

    void loadingReturnsToLoginWhenTheUserRecordFails() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        client.prefs->setString("token", m_token);
        client.api->updateHeader(m_token);
        QVERIFY(m_backend.addFault({{"path", "/api/v1/pos-system/customer/info"}, {"kind", "status"}, {"status", 500}}));
        client.navigator.setHome(QStringLiteral("LoadingScreen"));
        auto loading = loadingFor(client);
        blockOn(loading->startLoading());
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QCOMPARE(client.rowCount("products"), qint64(0));
    }

    void updateAppInfoComesBackToTheSettingsPage() {
        CounterClient client(m_cached, m_backend.baseUrl().toString());
        client.prefs->setString("token", m_token);
        client.api->updateHeader(m_token);
        client.main.setDashboardPageIndex(4);
        client.navigator.setHome(QStringLiteral("DashboardScreen"));
        client.navigator.replace(QStringLiteral("LoadingScreen"));
        auto loading = loadingFor(client);
        blockOn(loading->startLoading());
        QCOMPARE(client.main.progress(), 100);
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("DashboardScreen")});
        QCOMPARE(client.main.dashboardPageIndex(), 4);
        QVERIFY(client.waitUntilSettled());
    }

    void loadingThatStopsOffersSignOut() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        QVERIFY(m_backend.addFault({{"path", "/api/v1/products"}, {"kind", "status"}, {"status", 500}}));
        client.navigator.setHome(QStringLiteral("LoadingScreen"));
        auto loading = loadingFor(client);
        blockOn(loading->startLoading());
        QCOMPARE(client.navigator.currentPage(), QStringLiteral("LoadingScreen"));
        QVERIFY(!client.main.loadError().isEmpty());
        QVERIFY(!loading->running());

        // Try again once the back-end answers.
        QVERIFY(m_backend.clearFaults());
        blockOn(loading->startLoading());
        QCOMPARE(client.navigator.currentPage(), QStringLiteral("DashboardScreen"));
        QCOMPARE(client.main.loadError(), QString());
        QVERIFY(client.waitUntilSettled());

        client.navigator.setHome(QStringLiteral("LoginScreen"));
        client.navigator.push(QStringLiteral("LoadingScreen"));
        loading->signOut();
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QVERIFY(!client.auth.isLoggedIn());
    }

    void rememberMeSavesOrClearsTheCredentials() {
        BRIMVALE_REQUIRE_SECRET_SERVICE();
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        client.navigator.setHome(QStringLiteral("LoginScreen"));
        LoginController login(LoginController::Links{&client.auth, &client.profile, &client.navigator, &client.messenger});

        client.auth.toggleRememberMe();
        QVERIFY(blockOn(login.loginAsync(QStringLiteral("  demo@brimvale.test "), QStringLiteral(" brimvale-demo  "))));
        QCOMPARE(client.navigator.routes(), (QStringList{QStringLiteral("LoginScreen"), QStringLiteral("LoadingScreen")}));
        QCOMPARE(client.auth.getUserEmail(), QStringLiteral("demo@brimvale.test"));
        QCOMPARE(blockOn(client.auth.getUserPassword()), QStringLiteral("brimvale-demo"));

        // What the login page fills in at its next opening.
        QSignalSpy remembered(&login, &LoginController::rememberedCredentials);
        login.loadRememberedCredentials();
        QVERIFY(remembered.wait(5000));
        QCOMPARE(remembered.first().at(0).toString(), QStringLiteral("demo@brimvale.test"));
        QCOMPARE(remembered.first().at(1).toString(), QStringLiteral("brimvale-demo"));

        // Sign-out keeps the remembered sign-in, the theme and the database.
        client.prefs->setBool("theme", true);
        BoxStore::reset();
        blockOn(BoxStore::init(files.dataFolder()));
        auto box = blockOn(BoxStore::openBox(QStringLiteral("myBox")));
        box->put("cached", 1);
        SignOutController signOut(SignOutController::Links{&client.auth, &client.navigator});
        client.navigator.setHome(QStringLiteral("DashboardScreen"));
        client.navigator.push(QStringLiteral("OrderDetailsScreen"));
        client.navigator.showDialog(QStringLiteral("SignOutConfirmationDialog"));
        signOut.signOut();
        QVERIFY(!client.auth.isLoggedIn());
        QVERIFY(!client.api->token()); // the next request carries none
        QVERIFY(box->isEmpty());
        // The login page is the only page left: nothing of the old session stays alive beneath it.
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QCOMPARE(client.auth.getUserEmail(), QStringLiteral("demo@brimvale.test"));
        QCOMPARE(blockOn(client.auth.getUserPassword()), QStringLiteral("brimvale-demo"));
        QCOMPARE(client.prefs->getBool("theme"), std::optional<bool>(true));
        QCOMPARE(client.rowCount("config"), qint64(0)); // this run downloaded nothing; the file is still there
        QVERIFY(QFile::exists(files.databasePath()));
        BoxStore::reset();

        // Signing in without the box ticked forgets them.
        client.auth.toggleRememberMe();
        QVERIFY(!client.auth.isActiveRememberMe());
        QVERIFY(blockOn(login.loginAsync(QStringLiteral("demo@brimvale.test"), QStringLiteral("brimvale-demo"))));
        QCOMPARE(client.auth.getUserEmail(), QString());
        QCOMPARE(blockOn(client.auth.getUserPassword()), QString());
    }

    void failedLoginStaysOnTheLoginPage() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        client.navigator.setHome(QStringLiteral("LoginScreen"));
        LoginController login(LoginController::Links{&client.auth, &client.profile, &client.navigator, &client.messenger});
        QVERIFY(!blockOn(login.loginAsync(QStringLiteral("demo@brimvale.test"), QStringLiteral("wrong"))));
        QCOMPARE(client.navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QVERIFY(!client.auth.loginErrorMessage().isEmpty());
        QVERIFY(!client.auth.isLoggedIn());
    }

    void dashboardClockAndOnlineBadge_data() {
        QTest::addColumn<ConnectionKinds>("kinds");
        QTest::addColumn<bool>("online");
        QTest::newRow("wired only") << ConnectionKinds{ConnectionKind::Ethernet} << true;
        QTest::newRow("wifi") << ConnectionKinds{ConnectionKind::Wifi} << true;
        QTest::newRow("mobile") << ConnectionKinds{ConnectionKind::Mobile} << true;
        QTest::newRow("none") << ConnectionKinds{ConnectionKind::None} << false;
        QTest::newRow("other") << ConnectionKinds{ConnectionKind::Other} << false;
    }
    void dashboardClockAndOnlineBadge() {
        QFETCH(ConnectionKinds, kinds);
        QFETCH(bool, online);
        FakeConnectivity connectivity(kinds);
        OnlineStatus status(connectivity);
        QDateTime now(QDate(2026, 12, 14), QTime(23, 59, 59));
        DashboardController dashboard(&status, [&now] { return now; });
        QCOMPARE(dashboard.clockText(), QStringLiteral("23:59:59 14/12/2026"));
        // The badge shows the answer of the first check (not merely its starting value).
        QTRY_VERIFY(status.known());
        QCOMPARE(connectivity.checks(), 1);
        QCOMPARE(dashboard.online(), online);
        // The date changes with the tick that passes midnight; a tick asks
        // nobody about the network.
        now = now.addSecs(1);
        dashboard.tick();
        QCOMPARE(dashboard.clockText(), QStringLiteral("00:00:00 15/12/2026"));
        QCOMPARE(connectivity.checks(), 1);
        // A change reaches the badge as it is reported.
        QSignalSpy changed(&dashboard, &DashboardController::changed);
        connectivity.setKinds({online ? ConnectionKind::None : ConnectionKind::Ethernet});
        QCOMPARE(dashboard.online(), !online);
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstStartFlows)
#include "tst_start_flows.moc"
