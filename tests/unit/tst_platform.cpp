/*
 * Checks the layer between the program and its host: kept preferences, the data folder and box
 * store, push messaging, calls from the host side, the server address rule, online state and log
 * rules. Asynchronous steps are run to their end with blockOn or awaited through signal spies,
 * which needs the event loop of the main at the end. Box store, data folder override, base address
 * override, environment variable and log filter rules belong to the whole process, so the tests
 * that change them put them back before the next one runs. Tests with a matching _data slot run
 * once for each row of its table.
 */
#include "utill/block_on.h"
#include "../support/temp_preferences.h"
#include "platform/box_store.h"
#include "platform/data_folder.h"
#include "platform/method_channel.h"
#include "platform/online_status.h"
#include "platform/push_messaging.h"
#include "startup/startup.h"
#include "utill/api_base_url.h"
#include "utill/http_connection_settings.h"
#include "logging.h"
#include "logging_setup.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace brimvale;

namespace {
// Nests title and body as aps, alert, then the two keys. The arguments are variants so that a row
// can pass a number, or an invalid variant that leaves its key in the map without a value.
QVariantMap alertPayload(const QVariant &title, const QVariant &body) {
    return {{QStringLiteral("aps"),
             QVariantMap{{QStringLiteral("alert"), QVariantMap{{QStringLiteral("title"), title},
                                                               {QStringLiteral("body"), body}}}}}};
}
} // namespace

class TstPlatform final : public QObject {
    Q_OBJECT
private slots:
    void preferencesKeepTheirTypesAcrossReopen() {
        test::TempPreferences prefs;
        {
            // The block ends the life of this handle before the second open, so the reads below go
            // through a new one.
            const auto store = prefs.open();
            QVERIFY(store->setBool("theme", true));
            QVERIFY(store->setInt("branch_id", 7));
            // The text "7" beside the number 7 above makes the cross-type reads meaningful: a
            // store that converted between types would return a value for both instead of nullopt.
            QVERIFY(store->setString("token", QStringLiteral("7")));
        }
        const auto store = prefs.open();
        QCOMPARE(store->getBool("theme"), std::optional<bool>(true));
        QCOMPARE(store->getInt("branch_id"), std::optional<qint64>(7));
        QCOMPARE(store->getString("token"), std::optional<QString>(QStringLiteral("7")));
        // A value is read only as the type it was written as.
        QCOMPARE(store->getString("branch_id"), std::nullopt);
        QCOMPARE(store->getInt("token"), std::nullopt);
        QCOMPARE(store->getBool("missing"), std::nullopt);
        QVERIFY(store->remove("token"));
        // The earlier handle is still alive here, so the removal has to be visible to a new store
        // without waiting for the old one to be destroyed.
        QVERIFY(!prefs.open()->containsKey("token"));
    }

    void preferenceFileIsOwnerOnly() {
        test::TempPreferences prefs;
        prefs.open()->setBool("theme", false);
        const auto permissions = QFile::permissions(prefs.path());
        // Clears the read and write bits of the owner and the current user and expects nothing to
        // remain. Mode 0600 passes, while 0640 would leave ReadGroup and 0700 would leave
        // ExeOwner.
        QCOMPARE(permissions & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                 QFileDevice::WriteUser),
                 QFileDevice::Permissions());
    }

    void unreadablePreferenceFileIsSetAsideNotLost() {
        test::TempPreferences prefs;
        prefs.open()->setBool("theme", true);
        QFile file(prefs.path());
        // Opening with WriteOnly truncates, so the broken text replaces the whole file and nothing
        // of the stored theme is left to parse.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        file.close();
        const auto store = prefs.open();
        QVERIFY(!store->containsKey("theme"));
        QVERIFY(QFile::exists(prefs.path() + QStringLiteral(".corrupt")));
    }

    void boxOpeningCreatesTheDataFolder() {
        QTemporaryDir dir;
        // None of the three levels below the temporary folder exists yet, so the missing parents
        // have to be made as well.
        const QString home = dir.filePath(QStringLiteral("Documents/deep/Brimvale"));
        blockOn(BoxStore::init(home));
        auto box = blockOn(BoxStore::openBox(QStringLiteral("myBox")));
        QVERIFY(QDir(home).exists());
        QVERIFY(box->put("k", 1));
        QVERIFY(box->clear());
        QVERIFY(box->isEmpty());
        QCOMPARE(BoxStore::box(QStringLiteral("myBox")), box);
        // The box store is static and keeps its folder and open boxes between tests. The reset
        // lets the next test call init with a folder of its own.
        BoxStore::reset();
    }

    void dataFolderIsOwnerOnly_data() {
        QTest::addColumn<bool>("existsBefore");
        QTest::newRow("made by the program") << false;
        QTest::newRow("left open by an earlier run") << true;
    }
    void dataFolderIsOwnerOnly() {
        QFETCH(bool, existsBefore);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("Brimvale"));
        if (existsBefore) {
            QVERIFY(QDir().mkpath(home));
            // Sets mode 0755, which lets group and others list and enter the folder. This row
            // shows that an existing folder is tightened, not merely that a new one is made
            // private.
            QVERIFY(QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
        }
        blockOn(BoxStore::init(home));
        (void)blockOn(BoxStore::openBox(QStringLiteral("myBox")));
        // Just the six group and other bits are tested. Unlike the preference file, the folder may
        // keep its owner's execute bit, which is needed to enter it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(home) & others, QFileDevice::Permissions());
        BoxStore::reset();
    }

    void dataFolderIsDocumentsBrimvaleUnlessOverridden() {
        QCOMPARE(DataFolder::forDocuments(QStringLiteral("/home/u/Documents")), QStringLiteral("/home/u/Documents/Brimvale"));
        // An override replaces the whole result: the documents path is ignored and no "Brimvale"
        // is appended. Setting an empty string afterwards ends the override.
        DataFolder::setOverride(QStringLiteral("/srv/pos"));
        QCOMPARE(DataFolder::forDocuments(QStringLiteral("/home/u/Documents")), QStringLiteral("/srv/pos"));
        DataFolder::setOverride({});
    }

    void pushMessagingHasNoTokenHere() {
        blockOn(PushMessaging::initializeApp());
        QVERIFY(PushMessaging::isInitialized());
        // Denied and a missing token are ordinary results here. An exception coming out of blockOn
        // would fail the test.
        QCOMPARE(blockOn(PushMessaging::requestPermission()), PushMessaging::Permission::Denied);
        QCOMPARE(blockOn(PushMessaging::getToken()), std::nullopt);
    }

    void methodChannelHandler_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::newRow("complete payload") << "handleMessageBackground"
                                          << QVariant(alertPayload(QStringLiteral("New order"), QStringLiteral("#12")))
                                          << true;
        // Both keys are present but hold invalid variants. The handler accepts that, whereas a
        // title of another type, such as the number 5 below, is refused.
        QTest::newRow("title and body absent") << "handleMessageBackground"
                                               << QVariant(alertPayload(QVariant(), QVariant())) << true;
        QTest::newRow("no aps") << "handleMessageBackground" << QVariant(QVariantMap{}) << false;
        QTest::newRow("no alert") << "handleMessageBackground"
                                  << QVariant(QVariantMap{{QStringLiteral("aps"), QVariantMap{}}}) << false;
        QTest::newRow("title not text") << "handleMessageBackground" << QVariant(alertPayload(5, QStringLiteral("b")))
                                        << false;
        QTest::newRow("argument not a map") << "handleMessageBackground" << QVariant(QStringLiteral("x")) << false;
        // An unknown method succeeds even with an invalid argument, so the payload checks apply to
        // handleMessageBackground and not to whatever arrives.
        QTest::newRow("other method ignored") << "somethingElse" << QVariant() << true;
    }
    void methodChannelHandler() {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(bool, ok);
        MethodChannel channel(QStringLiteral("com.example.brimvale_pos_system"));
        channel.setMethodCallHandler(&handleAppChannelCall);
        // The call is static and gets just the name, so the channel must still be alive with its
        // handler set for the call to reach it.
        const auto result = MethodChannel::invokeFromHost(channel.name(), {method, arguments});
        QCOMPARE(result.ok(), ok);
        QVERIFY(!result.value.isValid()); // the handler never returns a value
    }

    void callOnAChannelWithoutHandlerFails() {
        QVERIFY(!MethodChannel::invokeFromHost(QStringLiteral("nobody.listens"), {QStringLiteral("x"), {}}).ok());
    }

    void plainHttpOnlyToLoopback_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://pos.example.com" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:8080" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:8080" << true;
        QTest::newRow("http remote") << "http://pos.example.com" << false;
        // An address in a private network is refused like any remote host; being on the same LAN
        // does not make plain http acceptable.
        QTest::newRow("http lan") << "http://192.168.1.5" << false;
        // The scheme is checked too: a loopback host does not rescue ftp.
        QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
    }
    // The same rule for the command line's address and the environment's.
    void plainHttpOnlyToLoopback() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(HttpConnectionSettings::isAllowedUrl(url), allowed);

        qputenv("BRIMVALE_API_BASE_URL", url.toUtf8());
        // Runs on every way out of the function, including the early return of a failed check, so
        // one row's address cannot leak into later rows or tests.
        const auto unset = qScopeGuard([] { qunsetenv("BRIMVALE_API_BASE_URL"); });
        // The refused address itself is returned, and an empty string means there is nothing to
        // refuse.
        QCOMPARE(ApiBaseUrl::refusedEnvironmentUrl(), allowed ? QString() : url);
        if (!allowed) {
            // Startup has to stop with StartupError while the refused address is in force. Allowed
            // rows skip this, so they never run the startup steps.
            QVERIFY_THROWS_EXCEPTION(StartupError, blockOn(runStartupSteps(StartupOptions{})));
            // A command line address is the one in force: the environment's is not used.
            ApiBaseUrl::setOverride(QStringLiteral("https://pos.example.com"));
            QCOMPARE(ApiBaseUrl::refusedEnvironmentUrl(), QString());
            ApiBaseUrl::setOverride({});
        }
    }

    // The pages' online state: "online" is any link, "wireless" the
    // preferred link being Wi-Fi or mobile data (the splash page's notices).
    void onlineStatusReadsTheKinds_data() {
        QTest::addColumn<ConnectionKinds>("kinds");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("wireless");
        QTest::newRow("wifi") << ConnectionKinds{ConnectionKind::Wifi} << true << true;
        QTest::newRow("mobile") << ConnectionKinds{ConnectionKind::Mobile} << true << true;
        QTest::newRow("wired") << ConnectionKinds{ConnectionKind::Ethernet} << true << false;
        // With both links up the wired one is preferred, so wireless is false although Wi-Fi is
        // connected.
        QTest::newRow("wired before wifi") << ConnectionKinds{ConnectionKind::Ethernet, ConnectionKind::Wifi} << true
                                           << false;
        // A link of kind Other does not count as online; both flags read as they do for None.
        QTest::newRow("other") << ConnectionKinds{ConnectionKind::Other} << false << false;
        QTest::newRow("none") << ConnectionKinds{ConnectionKind::None} << false << false;
    }
    void onlineStatusReadsTheKinds() {
        QFETCH(ConnectionKinds, kinds);
        QFETCH(bool, online);
        QFETCH(bool, wireless);
        FakeConnectivity connectivity(kinds);
        OnlineStatus status(connectivity);
        // Nothing known before the first answer; the flags read true meanwhile.
        QVERIFY(!status.known());
        QVERIFY(status.online() && status.wireless());
        // The first answer arrives through the event loop, not in the constructor, so the spy can
        // be attached now and still see it. The wait turns the loop for up to a second.
        QSignalSpy known(&status, &OnlineStatus::knownChanged);
        QVERIFY(known.wait(1000));
        QCOMPARE(status.online(), online);
        QCOMPARE(status.wireless(), wireless);
        QCOMPARE(status.kinds(), kinds);
    }

    // One subscription however many pages read it, and a signal only when a
    // flag really changes.
    void onlineStatusFollowsChanges() {
        FakeConnectivity connectivity({ConnectionKind::Wifi});
        OnlineStatus status(connectivity);
        // The first answer is awaited before the spies exist, so it is not part of the counts
        // below.
        QTRY_VERIFY(status.known());
        QSignalSpy online(&status, &OnlineStatus::onlineChanged);
        QSignalSpy wireless(&status, &OnlineStatus::wirelessChanged);
        QSignalSpy reported(&status, &OnlineStatus::kindsReported);

        // Wi-Fi to mobile leaves both flags true and sends no flag signal. Ethernet then turns
        // wireless off, and None turns online off while wireless is already false.
        connectivity.setKinds({ConnectionKind::Mobile});
        QCOMPARE(online.size(), 0);
        QCOMPARE(wireless.size(), 0);
        connectivity.setKinds({ConnectionKind::Ethernet});
        QCOMPARE(online.size(), 0);
        QCOMPARE(wireless.size(), 1);
        connectivity.setKinds({ConnectionKind::None});
        QCOMPARE(online.size(), 1);
        QVERIFY(!status.online());
        connectivity.setKinds({ConnectionKind::None});
        QCOMPARE(online.size(), 1);
        // Each of the four setKinds calls is reported, the repeated None included, although each
        // flag signalled just once.
        QCOMPARE(reported.size(), 4);
        // The initial query is the single check; later changes come in by notification without
        // asking again.
        QCOMPARE(connectivity.checks(), 1);
    }

    // What the program logs when started: a release build keeps to
    // information and above unless asked (--verbose), a debug build says all.
    void loggingAtStart_data() {
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<bool>("debugLines");
        // This is the one combination that hides debug lines. In a debug build the verbose switch
        // makes no difference.
        QTest::newRow("release") << true << false << false;
        QTest::newRow("release, verbose") << true << true << true;
        QTest::newRow("debug build") << false << false << true;
        QTest::newRow("debug build, verbose") << false << true << true;
    }
    void loggingAtStart() {
        QFETCH(bool, release);
        QFETCH(bool, verbose);
        QFETCH(bool, debugLines);
        // Filter rules apply to the whole process, so the empty rules at the end restore the
        // defaults for whatever runs next.
        QLoggingCategory::setFilterRules(startupLoggingRules(release, verbose));
        for (const QLoggingCategory *category : {&lcApp(), &lcUi(), &lcNet(), &lcDb(), &lcPlatform()}) {
            QCOMPARE(category->isDebugEnabled(), debugLines);
            QVERIFY(category->isInfoEnabled());
            QVERIFY(category->isWarningEnabled());
        }
        QLoggingCategory::setFilterRules({});
    }
};

QTEST_GUILESS_MAIN(TstPlatform)
#include "tst_platform.moc"
