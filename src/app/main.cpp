// Brimvale POS: start-up of the counter client.

#include "utill/block_on.h"
#include "app_root.h"
#include "engine_root.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "logging_setup.h"
#include "platform/preference_store.h"
#include "service_locator.h"
#include "startup/startup.h"
#include "utill/api_base_url.h"
#include "utill/http_connection_settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

// Takes the counter client from the command line to a running window. main answers help and
// version requests with a bare core application. Otherwise it reads the options, sets up logging,
// runs the start-up steps to their end, builds the AppRoot, loads its texts and only then loads
// the QML. The order matters, since each stage uses what the one before it prepared. A stage that
// fails is logged and ends the process with 1, and a refused back-end URL ends it with 2. The two
// helpers that watch the window, for the screenshot and for the first-frame log, are attached once
// it exists.
Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;

namespace {

// The startup part goes to runStartupSteps() and main uses the rest itself. The back-end URL has
// no field, because parseOptions() hands it straight to ApiBaseUrl.
struct Options {
    StartupOptions startup;
    QString screenshot;
    bool fullScreen = false;
    bool verbose = false;
};

// parser.process() ends the process itself for help, version or an unknown option, so this returns
// only for a command line that could be read. Besides the returned values it may set the
// ApiBaseUrl override, which is why main calls it before the start-up steps.
Options parseOptions(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brimvale POS, the counter client of a restaurant branch."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption baseUrl(QStringLiteral("api-base-url"),
                                     QStringLiteral("Back-end base URL (default: $BRIMVALE_API_BASE_URL, else %1).")
                                         .arg(ApiBaseUrl::buildSetting()),
                                     QStringLiteral("url"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Also trust the certificate authorities in this PEM file."),
                                    QStringLiteral("pem"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep the database, pictures and box store here instead of "
                                                    "Documents/Brimvale."),
                                     QStringLiteral("dir"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to this PNG file once it has "
                                                       "settled, then quit."),
                                        QStringLiteral("png"));
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                        QStringLiteral("Fill the whole screen (F11 leaves it; the \"Full screen\" "
                                                       "setting keeps it for every start)."));
    // Two names for one option: isSet(verbose) is true for either.
    const QCommandLineOption verbose(QStringList{QStringLiteral("verbose"), QStringLiteral("debug")},
                                     QStringLiteral("Log debugging detail too (a release build logs information "
                                                    "and above; QT_LOGGING_RULES overrides either)."));
    parser.addOptions({baseUrl, caFile, dataDir, screenshot, fullScreen, verbose});
    parser.process(app);

    Options options;
    options.startup.caFile = parser.value(caFile);
    options.startup.dataDir = parser.value(dataDir);
    options.screenshot = parser.value(screenshot);
    options.fullScreen = parser.isSet(fullScreen);
    options.verbose = parser.isSet(verbose);
    // Without the option no override is set. An option given with an empty value still goes
    // through the check.
    if (parser.isSet(baseUrl)) {
        const QString url = parser.value(baseUrl);
        if (!HttpConnectionSettings::isAllowedUrl(url)) {
            // Written straight to stderr, because main sets up logging only after the options are
            // read.
            std::fprintf(stderr, "brimvale-pos: --api-base-url must be https, or http to a loopback host: %s\n",
                         qPrintable(url));
            // 2 sets a refused option apart from the 1 that main returns when start-up fails.
            std::exit(2);
        }
        ApiBaseUrl::setOverride(url);
    }
    return options;
}

// Needs at least one root object, as constFirst() may not be called on an empty list; main checks
// that before calling.
void scheduleScreenshot(QQmlApplicationEngine &engine, const QString &path) {
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // The delay starts counting here, but the timer can fire only once app.exec() runs the event
    // loop. With the window as context, the callback is dropped if the window is destroyed first.
    QTimer::singleShot(2500, window, [window, path] {
        const QImage image = window->grabWindow();
        // A failed grab gives a null image, which is not written at all and counts as a failure.
        const bool saved = !image.isNull() && image.save(path);
        std::fprintf(saved ? stdout : stderr, saved ? "screenshot saved: %s\n" : "screenshot failed: %s\n",
                     qPrintable(QDir(path).absolutePath()));
        // app.exec() returns this code and main passes it on, so a calling script can tell whether
        // the picture was written.
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

/// Logs the first frame the window shows after the navigator changed its
/// page (the frame swapped after the scene with the new page was synced):
/// when a page change reached the screen.
void logFirstFrameOfEachPage(QQuickWindow *window, Navigator &navigator) {
    // Each page change gets its own Pending, so two changes before the next frame give two log
    // lines. The slots share ownership of it, and it is freed once both connections are dropped.
    const auto arm = [window](const QString &page) {
        // The flags are atomic because the direct slots may run on the render thread. The two
        // connections are written and read on the window's thread only.
        struct Pending {
            QString page;
            std::atomic<bool> synced{false};
            std::atomic<bool> logged{false};
            QMetaObject::Connection sync;
            QMetaObject::Connection swap;
        };
        auto pending = std::make_shared<Pending>();
        pending->page = page;
        // With the threaded render loop these come from the render thread.
        pending->sync = QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [pending] { pending->synced = true; },
            Qt::DirectConnection);
        pending->swap = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [window, pending] {
                // A swap before the first synchronisation still shows the old scene and is passed
                // over. The exchange keeps it to one log line even when more frames are swapped
                // before the queued disconnect has run.
                if (!pending->synced || pending->logged.exchange(true))
                    return;
                qCInfo(lcUi) << "first frame of" << pending->page;
                // The connections are made and dropped on the window's thread.
                QMetaObject::invokeMethod(
                    window,
                    [pending] {
                        QObject::disconnect(pending->sync);
                        QObject::disconnect(pending->swap);
                    },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    };
    QObject::connect(&navigator, &Navigator::homeSet, window, [arm](const QString &page) { arm(page); });
    QObject::connect(&navigator, &Navigator::pushed, window, [arm](const QString &page) { arm(page); });
    QObject::connect(&navigator, &Navigator::replaced, window, [arm](const QString &page) { arm(page); });
}

// Has to run before parseOptions(), because the parser takes the name and version it prints from
// the application object.
void describeApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Brimvale POS"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brimvale"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));
}

/// --help and --version answer without a display.
bool asksForInformationOnly(int argc, char *argv[]) {
    // Only whole arguments match. Joined short options such as "-hv" are not caught here and are
    // answered by parseOptions() after the QApplication is made.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version" || arg == "--help-all")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    if (asksForInformationOnly(argc, argv)) {
        // A QCoreApplication needs no display. The parser prints the answer and normally ends the
        // process inside parseOptions().
        QCoreApplication info(argc, argv);
        describeApplication();
        parseOptions(info);
        return 0;
    }

    QApplication app(argc, argv);
    describeApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("brimvale-pos"));
    const Options options = parseOptions(app);
    setUpLogging(options.verbose);

    try {
        blockOn(runStartupSteps(options.startup));
    } catch (const std::exception &e) {
        qCCritical(lcApp) << "start-up failed:" << e.what();
        // On a screen the cashier reads why, not only the console.
        const QString platform = QGuiApplication::platformName();
        // Without a real screen nobody could close the modal box, and the process would hang
        // instead of returning 1.
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::critical(nullptr, QStringLiteral("Brimvale POS cannot start"),
                                  QString::fromUtf8(e.what()));
        return 1;
    }

    // Declared before the engine, so it is destroyed after it: QML objects may use the root's
    // navigator and holders until they are gone.
    AppRoot root(sl());
    try {
        blockOn(root.loadTranslations());
    } catch (const std::exception &e) {
        qCCritical(lcApp) << "the app's texts cannot be loaded:" << e.what();
        return 1;
    }

    // Has to come before any QML that imports Qt Quick Controls is loaded; the style cannot be
    // changed after that.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    ui::attachRoot(engine, root, app);
    engine.addImportPath(QStringLiteral("qrc:/"));
    // A picture for the documentation keeps the window's own size.
    engine.setInitialProperties({{QStringLiteral("managedWindow"), options.screenshot.isEmpty()},
                                 {QStringLiteral("startFullScreen"), options.fullScreen}});
    // A qrc address loads synchronously, so the root objects can be checked on the next line. The
    // initial properties apply only because they were set before this call.
    engine.load(QUrl(QStringLiteral("qrc:/Brimvale/Ui/Main.qml")));
    // load() returns nothing, so an empty list is the sign of failure. The constFirst() calls
    // below rely on this check.
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp) << "the main window could not be created";
        return 1;
    }
    logFirstFrameOfEachPage(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()), root.navigator());
    if (!options.screenshot.isEmpty())
        scheduleScreenshot(engine, options.screenshot);
    return app.exec();
}
