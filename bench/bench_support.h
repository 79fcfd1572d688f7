/*
 * Runs a back-end process and a client against each other and measures or checks the result.
 * Backend starts the process and learns its address from its output; a ClientSession built on that
 * address signs in and then downloads, in that order, because the download reads the branch from
 * the user record. The CatalogueSize that seeds the back-end is also what checkCatalogue compares
 * the client's database, memory and picture folder with. Asynchronous work is waited for with
 * blockOn or a local event loop, so a QCoreApplication must exist first. ClientHome and statusMiB
 * serve runs in which the client is a process of its own.
 */
#pragma once

// What the benchmarks that talk to a real back-end share: the back-end
// process, plain HTTP calls for preparing and checking, the client's own
// objects wired as the app wires them, and the catalogue download through
// them into a data folder.

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/client/logging_interceptor.h"
#include "data/helper/image_store.h"
#include "data/repository/auth_repo.h"
#include "data/repository/category_repo.h"
#include "data/repository/config_repo.h"
#include "data/repository/product_repo.h"
#include "data/repository/profile_repo.h"
#include "helper/screen_context.h"
#include "platform/preference_store.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/custom_auth_provider.h"
#include "provider/main_provider.h"
#include "provider/product_provider.h"
#include "provider/profile_provider.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brimvale::bench {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a run does not distort the figure.
inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Both Backend::login and ClientSession::signIn use this account, so the plain HTTP calls and the
// client act as the same user.
constexpr auto kDemoEmail = "demo@brimvale.test";
constexpr auto kDemoPassword = "brimvale-demo";

/// The 10k catalogue: attributes sit on every other product, so 4 per such
/// product give 20,000 attributes, and 3 variants each give 60,000 variants.
struct CatalogueSize {
    int products = 10000;
    int categories = 40;
    int attributesPerProduct = 4;
    int variantsPerAttribute = 3;

    // Adding 1 before halving rounds up, so an odd count includes its last product: 3 products
    // give 2 with attributes, hence 8 attributes. The default 10,000 gives 5,000 times 4.
    [[nodiscard]] int attributes() const { return (products + 1) / 2 * attributesPerProduct; }
    [[nodiscard]] int variants() const { return attributes() * variantsPerAttribute; }
    /// Every 13th product names a picture the back-end does not have.
    [[nodiscard]] int productPictures() const { return products - products / 13; }

    // Passes the four stored numbers; the totals above are computed here and must follow the
    // back-end's seeding rules, or checkCatalogue reports a mismatch.
    [[nodiscard]] QStringList seedArguments() const {
        return {QStringLiteral("--seed-products"),
                QString::number(products),
                QStringLiteral("--seed-categories"),
                QString::number(categories),
                QStringLiteral("--seed-attributes-per-product"),
                QString::number(attributesPerProduct),
                QStringLiteral("--seed-variants-per-attribute"),
                QString::number(variantsPerAttribute)};
    }
};

/// Writes a line to standard error (the figures go to standard output).
__attribute__((format(printf, 1, 2))) inline void note(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    // The line end is added here, so formats are passed without one.
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// ---------------------------------------------------------------------------
// Plain HTTP, for preparing and checking; never part of a measured path.

struct HttpAnswer {
    // Stays 0 when no HTTP answer arrived, for example on a refused connection.
    int status = 0;
    // Set for network failures and also for HTTP error statuses, which Qt reports as reply errors;
    // empty on success.
    QString error;
    QByteArray body;

    // Parses with exceptions turned off: a body that is not JSON gives a discarded value, for
    // which is_object() is false, so callers test the type before reading fields.
    [[nodiscard]] nlohmann::ordered_json json() const {
        return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    }
};

// Sends one request and blocks in a local event loop until it ends. The manager lives for this
// call alone, so no connection is reused between calls.
inline HttpAnswer httpSend(const QUrl &url, const QByteArray &verb, const QByteArray &body = {},
                           const QString &token = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Two minutes without progress abort the transfer. The reply then still emits finished, so the
    // loop below ends with an error in the answer instead of hanging.
    request.setTransferTimeout(120000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The finished signal is not repeated, so entering the loop after it has fired would wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    HttpAnswer out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        out.error = reply->errorString();
    // Read after an error as well, since a refusal often explains itself in its body; it has to
    // happen before the reply is deleted.
    out.body = reply->readAll();
    delete reply;
    return out;
}

// ---------------------------------------------------------------------------
// The back-end.

/// One brimvale-backend process on its own data folder, stopped with SIGTERM.
class Backend {
public:
    // Stores the folder without creating it; the caller makes it before start(), which places the
    // log file there.
    explicit Backend(QString dataDir) : m_dataDir(std::move(dataDir)) {}
    Backend(const Backend &) = delete;
    Backend &operator=(const Backend &) = delete;
    ~Backend() { stop(); }

    /// Starts it with `arguments` after "--port 0 --data DIR" and waits for
    /// its LISTENING line (seeding 10k products with pictures takes a while).
    bool start(const QStringList &arguments, int timeoutMs = 600000) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A platform chosen in the caller's environment is kept; otherwise offscreen lets the
        // process run without a display.
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        // Its standard error only matters when it fails to start.
        m_process.setStandardErrorFile(QDir(m_dataDir).filePath(QStringLiteral("backend.log")));
        // Port 0 lets the system pick a free port, so runs do not collide; the real address is
        // known once the process prints it.
        m_process.start(QStringLiteral(BRIMVALE_BACKEND_EXECUTABLE),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dataDir} +
                            arguments);
        if (!m_process.waitForStarted()) {
            m_error = m_process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Takes all complete lines already buffered before waiting for more. Other output
            // before the LISTENING line is skipped.
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine();
                if (line.startsWith("LISTENING ")) {
                    // "LISTENING " is 10 characters long, so mid(10) leaves the address, and
                    // trimmed() drops the line end.
                    m_baseUrl = QString::fromUtf8(line.mid(10).trimmed());
                    return true;
                }
            }
            // Tested after the buffered lines are read, so output written just before an exit is
            // still looked at.
            if (m_process.state() == QProcess::NotRunning)
                break;
            // Waits in slices of at most one second, so the deadline and the process state are
            // checked again even when nothing is printed.
            m_process.waitForReadyRead(1000);
        }
        // The message is built before stop(), because stopping would make a timeout look like an
        // exit and change the exit code.
        m_error = m_process.state() == QProcess::NotRunning
                      ? QStringLiteral("the back-end ended with code %1 (see %2)")
                            .arg(m_process.exitCode())
                            .arg(QDir(m_dataDir).filePath(QStringLiteral("backend.log")))
                      : QStringLiteral("the back-end printed no LISTENING line in time");
        stop();
        return false;
    }

    // Does nothing when the process is not running, so the destructor may call it after an
    // explicit stop. It asks politely first, allows 30 seconds for a clean end, and then kills;
    // the last wait collects the ended process.
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Empty until start() has succeeded; get() and login() build their URLs on it.
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] QString errorString() const { return m_error; }

    [[nodiscard]] HttpAnswer get(const QString &pathAndQuery, const QString &token = {}) const {
        return httpSend(QUrl(m_baseUrl + pathAndQuery), "GET", {}, token);
    }

    /// Signs the demo account in; the token, or empty.
    [[nodiscard]] QString login() const {
        const nlohmann::ordered_json body{{"email", kDemoEmail}, {"password", kDemoPassword}};
        const HttpAnswer answer = httpSend(QUrl(m_baseUrl + QStringLiteral("/api/v1/pos-system/auth/login")), "POST",
                                           QByteArray::fromStdString(body.dump()));
        const auto json = answer.json();
        // The order of the tests matters: indexing a constant JSON object needs the key to be
        // present, so contains() comes before the type test.
        if (answer.status != 200 || !json.is_object() || !json.contains("token") || !json["token"].is_string())
            return {};
        return QString::fromStdString(json["token"].get<std::string>());
    }

private:
    QString m_dataDir;
    QProcess m_process;
    QString m_baseUrl;
    QString m_error;
};

// ---------------------------------------------------------------------------
// The client.

/// The client's state holders and their repositories, wired as the app wires
/// them, on a preference file and a data folder of the caller's choice (the
/// database is "app.db" in it, the pictures go into it).
struct ClientSession {
    // The members are built in the order they are declared. links() hands out addresses of the
    // database, pictures, profile and config, so these four must stand before products and
    // categories, and main, which points to the state holders, comes last. Destruction runs the
    // other way, so users go before what they use.
    ClientSession(const QString &baseUrl, const QString &preferencesPath, const QString &dataFolder)
        : prefs(std::make_shared<PreferenceStore>(preferencesPath))
        , api(std::make_shared<ApiClient>(std::make_shared<QNetworkAccessManager>(),
                                          std::make_shared<LoggingInterceptor>(200), prefs, baseUrl))
        , auth(std::make_shared<AuthRepo>(api, prefs))
        , profile(std::make_shared<ProfileRepo>(api), prefs)
        , database(QDir(dataFolder).filePath(QStringLiteral("app.db")))
        , config(std::make_shared<ConfigRepo>(api), database)
        , images(QCoreApplication::instance(), dataFolder)
        , products(std::make_shared<ProductRepo>(api), links())
        , categories(std::make_shared<CategoryRepo>(api), links())
        , main(MainLinks{&config, &products, &categories, nullptr}) {}

    // A copy would keep pointers to the state holders of the session it was copied from.
    ClientSession(const ClientSession &) = delete;
    ClientSession &operator=(const ClientSession &) = delete;

    /// Signs in through the login state holder and loads the user record.
    bool signIn(QString *why) {
        // On failure the reason goes into *why, so the pointer must not be null.
        const ResponseModel login = blockOn(auth.login(QString::fromLatin1(kDemoEmail), QString::fromLatin1(kDemoPassword)));
        if (!login.isSuccess) {
            *why = QStringLiteral("sign-in failed: ") + auth.loginErrorMessage();
            return false;
        }
        const ResponseModel user = blockOn(profile.getUserInfo());
        // The record itself is checked besides the answer, because download() dereferences it
        // without another test.
        if (!user.isSuccess || !profile.userInfoModel()) {
            *why = QStringLiteral("the user record did not load: ") + user.message;
            return false;
        }
        return true;
    }

    /// The first-run load of the loading page, until every record is stored
    /// and read back; its duration in seconds, or none (with `why`).
    /// `expectedSize` and `expectedPictures` (product and category pictures
    /// the back-end is asked for) only mark the timeline.
    std::optional<double> download(QString *why, const CatalogueSize &expectedSize, int expectedPictures = 0,
                                   std::chrono::seconds limit = std::chrono::seconds(900)) {
        // Needs a successful signIn() first. A user without a branch name loads with an empty one.
        const QString branch = profile.userInfoModel()->branchName.value_or(QString());
        const auto start = Clock::now();
        timeline.clear();
        // Context object for the connections below. Their lambdas capture locals by reference, and
        // its destruction cuts them on every way out, the early returns included.
        QObject lifetime;
        int lastProgress = -1;
        QObject::connect(&main, &MainProvider::changed, &lifetime, [&] {
            // The signal also comes for other changes, so a milestone is added when the number
            // differs from the last one. Starting at -1 lets a first value of 0 count.
            if (main.progress() != lastProgress) {
                lastProgress = main.progress();
                timeline.push_back({QStringLiteral("progress %1 %").arg(lastProgress), secondsSince(start)});
            }
        });
        int picturesEnded = 0;
        QObject::connect(&images, &ImageStore::fetchEnded, &lifetime, [&] {
            if (++picturesEnded == 1)
                timeline.push_back({QStringLiteral("first picture stored"), secondsSince(start)});
            // The count is at least 1 here, so the default of 0 expected pictures never adds this
            // milestone.
            if (picturesEnded == expectedPictures)
                timeline.push_back({QStringLiteral("%1 pictures fetched").arg(picturesEnded), secondsSince(start)});
        });
        // The lists in memory, sampled (the variant and attribute re-reads
        // signal nothing).
        const auto sizes = [&] {
            return std::array<size_t, 3>{products.productList().size(), products.attributeList().size(),
                                         products.variantList().size()};
        };
        // Targets in the same order as sizes() and kNames; the three arrays are read with one
        // index.
        const std::array<size_t, 3> full{size_t(expectedSize.products), size_t(expectedSize.attributes()),
                                         size_t(expectedSize.variants())};
        std::array<bool, 3> seenFirst{};
        std::array<bool, 3> seenAll{};
        QTimer sampler;
        // Sampling every 20 ms means a milestone can be noted that much late, or later while the
        // event loop is busy.
        sampler.setInterval(20);
        QObject::connect(&sampler, &QTimer::timeout, &lifetime, [&] {
            static constexpr std::array<const char *, 3> kNames{"products", "attributes", "variants"};
            const auto now = sizes();
            // A list that fills between two samples gets its "first" and "all" milestones in the
            // same pass. The flags keep each from being noted twice.
            for (size_t i = 0; i < now.size(); ++i) {
                if (!seenFirst[i] && now[i] > 0) {
                    seenFirst[i] = true;
                    timeline.push_back({QStringLiteral("first %1 in memory").arg(QLatin1String(kNames[i])),
                                        secondsSince(start)});
                }
                if (!seenAll[i] && now[i] >= full[i]) {
                    seenAll[i] = true;
                    timeline.push_back({QStringLiteral("all %1 in memory").arg(QLatin1String(kNames[i])),
                                        secondsSince(start)});
                }
            }
        });
        sampler.start();
        QObject::connect(&products, &ProductProvider::settled, &lifetime,
                         [&] { timeline.push_back({QStringLiteral("products settled"), secondsSince(start)}); });
        QObject::connect(&categories, &CategoryProvider::settled, &lifetime,
                         [&] { timeline.push_back({QStringLiteral("categories settled"), secondsSince(start)}); });
        // The timer and signal handlers above need a running event loop, so a long stretch without
        // one shows as a gap in the timeline.
        blockOn(main.loadAndCacheData(ScreenContext{}, branch));
        timeline.push_back({QStringLiteral("load returned"), secondsSince(start)});
        // Progress of 100 is the test for a finished load; anything else is reported with the
        // provider's own error text.
        if (main.progress() != 100) {
            *why = QStringLiteral("the load stopped at %1 %: %2").arg(main.progress()).arg(main.loadError());
            return std::nullopt;
        }
        // The load can return while products or categories are still unsettled, so the measured
        // time runs on until both are. The limit counts from here, not from the start of the
        // download.
        if (!waitUntilSettled(limit)) {
            *why = QStringLiteral("the catalogue did not settle within %1 s").arg(limit.count());
            return std::nullopt;
        }
        // Read once, so the last milestone and the returned figure are the same number.
        const double seconds = secondsSince(start);
        timeline.push_back({QStringLiteral("all stored and read back (%1 pictures fetched)").arg(picturesEnded), seconds});
        return seconds;
    }

    /// Prints when the last download passed its milestones.
    void printTimeline() const {
        for (const auto &[what, seconds] : timeline)
            note("  %6.2f s  %s", seconds, qPrintable(what));
    }

    [[nodiscard]] bool settled() const { return products.isSettled() && categories.isSettled(); }

    bool waitUntilSettled(std::chrono::milliseconds limit) {
        // With both already settled there may be no further signal to wait for, and the loop would
        // run until the limit.
        if (settled())
            return true;
        QEventLoop loop;
        // Either signal may come first, so each one checks both providers and the loop ends when
        // the second has settled.
        const auto check = [&] {
            if (settled())
                loop.quit();
        };
        QObject::connect(&products, &ProductProvider::settled, &loop, check);
        QObject::connect(&categories, &CategoryProvider::settled, &loop, check);
        // The loop is the timer's context, so a timer still pending when this returns cannot fire
        // into a destroyed loop.
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        // Asked again, because the loop may have been left by the timer; false then means the
        // limit ran out.
        return settled();
    }

    /// Rows in `table` of the database.
    qint64 rowCount(const char *table) {
        // The name goes into the statement as it stands, so pass a plain table name such as
        // "products".
        const auto rows = blockOn(database.select(std::string("SELECT COUNT(*) AS n FROM ") + table));
        // -1 means no count was read, which differs from 0 for an empty table; checkCatalogue
        // treats it as a mismatch.
        return rows.empty() ? -1 : rows.front().value("n", qint64(-1));
    }

    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<ApiClient> api;
    CustomAuthProvider auth;
    ProfileProvider profile;
    DatabaseHelper database;
    ConfigProvider config;
    ImageStore images;
    ProductProvider products;
    CategoryProvider categories;
    MainProvider main;
    /// Milestones of the last download: what happened, seconds after its start.
    std::vector<std::pair<QString, double>> timeline;

private:
    // Hands out pointers to members, valid as long as this session lives.
    CatalogueLinks links() {
        return CatalogueLinks{&database, &images, &profile, &config, nullptr};
    }
};

/// Files in `folder` whose names match `pattern`.
inline int fileCount(const QString &folder, const QString &pattern) {
    // Subfolders are not counted, and a folder that does not exist gives 0.
    return int(QDir(folder).entryList({pattern}, QDir::Files).size());
}

/// Checks what a download left behind: the rows of the four tables, the
/// records in memory and the product pictures. Prints the counts to standard
/// error; false (with `why`) when any of them is off.
inline bool checkCatalogue(ClientSession &client, const CatalogueSize &size, const QString &pictureFolder,
                           QString *why) {
    // With the default size the expected rows are 10,000 products, 40 categories, 20,000
    // attributes and 60,000 variants, with 9,231 product pictures.
    const qint64 products = client.rowCount("products");
    const qint64 categories = client.rowCount("categories");
    const qint64 attributes = client.rowCount("attributes");
    const qint64 variants = client.rowCount("variants");
    const int pictures = fileCount(pictureFolder, QStringLiteral("product-*.png"));
    const int icons = fileCount(pictureFolder, QStringLiteral("category-*.png"));
    note("rows: %lld products, %lld categories, %lld attributes, %lld variants; %d product pictures, %d category icons",
         products, categories, attributes, variants, pictures, icons);
    note("in memory: %zu products, %zu categories, %zu attributes, %zu variants", client.products.productList().size(),
         client.categories.categoryList().size(), client.products.attributeList().size(),
         client.products.variantList().size());
    // Collects all the mismatches, so one run names everything that is off instead of the first
    // item.
    QStringList wrong;
    // Table and memory are compared separately with the expected number; rows that were stored but
    // not read back into the list count as wrong too.
    if (products != size.products || qint64(client.products.productList().size()) != size.products)
        wrong << QStringLiteral("products");
    if (categories != size.categories || qint64(client.categories.categoryList().size()) != size.categories)
        wrong << QStringLiteral("categories");
    if (attributes != size.attributes() || qint64(client.products.attributeList().size()) != size.attributes())
        wrong << QStringLiteral("attributes");
    if (variants != size.variants() || qint64(client.products.variantList().size()) != size.variants())
        wrong << QStringLiteral("variants");
    if (pictures != size.productPictures())
        wrong << QStringLiteral("pictures (%1, expected %2)").arg(pictures).arg(size.productPictures());
    if (!wrong.isEmpty()) {
        *why = QStringLiteral("the catalogue is incomplete: ") + wrong.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The client as its own process.

/// A field of /proc/<pid>/status given in kB ("VmRSS", "RssAnon", …), in
/// MiB, or a negative value.
inline double statusMiB(qint64 pid, const QByteArray &field) {
    // The file disappears with the process, so a client that has ended gives -1 here.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon makes the match exact: without it, a field named "Rss" would also match the
        // line of "RssAnon".
        if (line.startsWith(field + ':')) {
            // simplified() turns tabs and runs of spaces into single spaces, so the number is the
            // second field: "VmRSS: 204800 kB" gives 204800 / 1024 = 200 MiB.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2)
                return fields[1].toDouble() / 1024.0;
        }
    }
    return -1;
}

/// The folders the client's process sees as its home and XDG folders.
struct ClientHome {
    QString home;
    QString config;
    QString data;
    QString cache;
    QString runtime;

    // All five folders lie under root, so a run neither reads nor changes the settings of the user
    // who starts it. Existing folders are kept, which lets a second run reuse the first one's
    // data.
    explicit ClientHome(const QDir &root)
        : home(root.filePath(QStringLiteral("home")))
        , config(root.filePath(QStringLiteral("home/.config")))
        , data(root.filePath(QStringLiteral("home/.local/share")))
        , cache(root.filePath(QStringLiteral("home/.cache")))
        , runtime(root.filePath(QStringLiteral("runtime"))) {
        for (const QString &path : {home, config, data, cache, runtime})
            QDir().mkpath(path);
        // The XDG rules ask for a runtime folder that its owner alone can access.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    /// Where the client keeps its preferences: AppConfigLocation of
    /// organisation "Brimvale", application "Brimvale POS".
    [[nodiscard]] QString preferencesFile() const {
        // Must match the organisation and application names the client sets. The constructor
        // creates the config folder, not the two levels below it.
        return config + QStringLiteral("/Brimvale/Brimvale POS/preferences.json");
    }

    // Starts from the caller's environment, so PATH and library settings still reach the client,
    // then replaces the folders.
    [[nodiscard]] QProcessEnvironment environment() const {
        QProcessEnvironment out = QProcessEnvironment::systemEnvironment();
        out.insert(QStringLiteral("HOME"), home);
        out.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        out.insert(QStringLiteral("XDG_DATA_HOME"), data);
        out.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        out.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Overrides the caller's platform, unlike Backend::start, which keeps one that is set.
        out.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        out.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brimvale.ui.info=true;brimvale.app.info=true"));
        // A base URL set in the caller's shell must not leak into the client and decide which
        // back-end it talks to.
        out.remove(QStringLiteral("BRIMVALE_API_BASE_URL"));
        return out;
    }
};

} // namespace brimvale::bench
