#include "../support/mounted_root.h"
#include "../support/window_driver.h"
#include "navigation/navigator.h"
#include "provider/home_provider.h"
#include "provider/language_provider.h"
#include "provider/theme_provider.h"
#include "provider/timer_provider.h"

#include <QApplication>
#include <QPointer>
#include "engine_root.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;

class TstAppRoot final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void rootOpensOnlyTheHoldersItsScreensUse() {
        test::MountedRoot mounted;
        QQmlApplicationEngine engine;
        ui::attachRoot(engine, mounted.root(), *QCoreApplication::instance());
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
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
        const QPointer<QQuickItem> dashboard = ui.waitForPage(QStringLiteral("dashboardScreen"));
        QVERIFY(dashboard);
        navigator.showDialog(QStringLiteral("SignOutConfirmationDialog"));
        QVERIFY(ui.waitFor(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.click(QStringLiteral("signOutYesButton")));
        QVERIFY(ui.waitForPage(QStringLiteral("loginScreen")));
        QCOMPARE(navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        QCOMPARE(ui.find(QStringLiteral("pageStack"))->property("depth").toInt(), 1);
        // The old dashboard is gone, and with it its timers and requests.
        QTRY_VERIFY(dashboard.isNull());
        QTRY_VERIFY(!ui.find(QStringLiteral("signOutConfirmationDialog")));
    }
};

QTEST_MAIN(TstAppRoot)
#include "tst_app_root.moc"
