/*
 * Runs the whole application window against a mounted root and checks what is left standing after
 * start-up, a theme change, a sign-out and a rejected sign-in. A test mounts a root, attaches it
 * to a new QML engine, loads Main.qml, and then acts through the navigator, the providers or
 * simulated clicks. Results are read on both sides: the navigator's routes and signals, and the
 * items really present in the window.
 */
#include "../support/leak_check.h"
#include "../support/mounted_root.h"
#include "../support/window_driver.h"
#include "helper/api_checker.h"
#include "navigation/navigator.h"
#include "provider/home_provider.h"
#include "provider/language_provider.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include "engine_root.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// A statically linked QML plugin has to be imported by name; otherwise the linker may drop it and
// the engine finds no Brimvale.Ui types.
Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;

// The test methods share no members: each builds its own root and engine, so one can be run alone.
// Only the style set in initTestCase is common to them.
class TstAppRoot final : public QObject {
    Q_OBJECT
private slots:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, so this
    // cannot wait for the individual tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void rootOpensOnlyTheHoldersItsScreensUse() {
        // Declared before the engine so that it is destroyed after it: the QML items go first,
        // while the root they use still exists.
        test::MountedRoot mounted;
        QQmlApplicationEngine engine;
        // Attached before load(), which creates the objects and evaluates their bindings before it
        // returns.
        ui::attachRoot(engine, mounted.root(), *QCoreApplication::instance());
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
        // load() returns nothing, and a failed load shows only as an empty list, on which
        // constFirst() below would not be valid.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Brimvale"));
        QVERIFY(QTest::qWaitForWindowExposed(window));

        auto &providers = mounted.root().providers();
        QVERIFY(providers.isCreated<ThemeProvider>());
        QVERIFY(!providers.isCreated<TimerProvider>());
        QVERIFY(!providers.isCreated<LanguageProvider>());
        QCOMPARE(mounted.root().navigator().currentPage(), QStringLiteral("SplashScreen"));
    }

    void windowFollowsTheThemeAtOnce() {
        test::MountedRoot mounted;
        QQmlApplicationEngine engine;
        ui::attachRoot(engine, mounted.root(), *QCoreApplication::instance());
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QCOMPARE(window->color(), QColor(Qt::white));
        mounted.root().providers().get<ThemeProvider>()->toggleTheme();
        // Compared without waiting, so the colour has to change within toggleTheme() itself. The
        // value is ARGB: FF is opaque, and 25 hex gives 37 for red, green and blue alike.
        QCOMPARE(window->color(), QColor::fromRgba(0xFF252525));
    }

    void signOutLeavesOnlyTheLoginPage() {
        test::MountedRoot mounted;
        QQmlApplicationEngine engine;
        ui::attachRoot(engine, mounted.root(), *QCoreApplication::instance());
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        test::WindowDriver ui(window);
        Navigator &navigator = mounted.root().navigator();
        // The splash page decides first (nobody is signed in here), so its
        // decision cannot land on the dashboard this test opens.
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        navigator.setHome(QStringLiteral("DashboardScreen"));
        // A QPointer turns null when the item is destroyed, which is how the end of the page is
        // seen further down; a plain pointer would dangle.
        const QPointer<QQuickItem> dashboard = ui.waitForPage(QStringLiteral("dashboardScreen"));
        QVERIFY(dashboard);
        navigator.showDialog(QStringLiteral("SignOutConfirmationDialog"));
        QVERIFY(ui.waitFor(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.click(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        // The navigator's list and the depth of the visible stack are checked separately, since a
        // page could leave one and stay in the other.
        QCOMPARE(navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QCOMPARE(ui.find(QStringLiteral("pageStack"))->property("depth").toInt(), 1);
        // The old dashboard is gone, and with it its timers and requests.
        QTRY_VERIFY(dashboard.isNull());
        // Retried because QML items are commonly deleted later, from the event loop.
        QTRY_VERIFY(!ui.find(QStringLiteral("signOutConfirmationDialog")));
    }

    // A rejected sign-in ends as "Logout" does, from whatever is open and
    // wherever it was met (here as the background uploader meets it, with no
    // screen of its own): every page and dialog closes once and the login
    // page shows alone, with the reason told.
    void rejectedSignInLeavesOnlyTheLoginPage_data() {
        QTest::addColumn<bool>("dialogOpen");
        // How many times the same rejected answer is handed to the checker.
        QTest::addColumn<int>("answers");
        QTest::newRow("a dialog over the dashboard") << true << 1;
        QTest::newRow("the dashboard, two answers at once") << false << 2;
    }
    void rejectedSignInLeavesOnlyTheLoginPage() {
        QFETCH(bool, dialogOpen);
        QFETCH(int, answers);
        test::MountedRoot mounted;
        QQmlApplicationEngine engine;
        ui::attachRoot(engine, mounted.root(), *QCoreApplication::instance());
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        test::WindowDriver ui(window);
        Navigator &navigator = mounted.root().navigator();
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        navigator.setHome(QStringLiteral("DashboardScreen"));
        const QPointer<QQuickItem> dashboard = ui.waitForPage(QStringLiteral("dashboardScreen"));
        QVERIFY(dashboard);
        if (dialogOpen) {
            navigator.showDialog(QStringLiteral("SignOutConfirmationDialog"));
            QVERIFY(ui.waitFor(QStringLiteral("signOutConfirmationDialog")));
        }
        // Both spies start after the test's own setHome(), which would otherwise be counted and
        // make the expected 1 a 2.
        QSignalSpy homes(&navigator, &Navigator::homeSet);
        QSignalSpy messages(&mounted.root().messenger(), &Messenger::messageShown);
        const ApiResponse rejected = ApiResponse::withError(
            ErrorResponse{QList<Errors>{{QStringLiteral("auth-001"), QStringLiteral("Unauthenticated.")}}});
        ScreenContext background;
        background.splash = mounted.root().providers().get<SplashProvider>();
        // With answers = 2 the second check meets the state the first one left, with the sign-in
        // already ended.
        for (int i = 0; i < answers; ++i)
            blockOn(ApiChecker::checkApi(background, rejected));

        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        QCOMPARE(navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        // One for both rows: a second rejection must not set the login page as home again.
        QCOMPARE(homes.size(), 1);
        QCOMPARE(ui.find(QStringLiteral("pageStack"))->property("depth").toInt(), 1);
        QTRY_VERIFY(dashboard.isNull());
        QTRY_VERIFY(!ui.find(QStringLiteral("signOutConfirmationDialog")));
        const QString told = QStringLiteral("Your sign-in has ended. Please sign in again.");
        // Counts only this text, by the signal's first argument, so other messages may appear
        // without failing the test. Two answers must still tell it once.
        QCOMPARE(std::count_if(messages.cbegin(), messages.cend(),
                               [&](const QList<QVariant> &message) { return message.at(0).toString() == told; }),
                 1);
        QCOMPARE(mounted.root().messenger().lastMessage(), told);
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstAppRoot)
#include "tst_app_root.moc"
