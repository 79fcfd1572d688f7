// The first catalogue download of a 10k branch (10,000 products with their
// pictures, 40 categories, 20,000 attributes, 60,000 variants) from a real
// brimvale-backend, through the client's own state holders in this process:
// - catalogue_first_download_10k_s: from starting the loading page's load
//   until it reached 100 % and every record is stored and read back.
//   Floor: the same work done the plainest fast way in this process (see
//   measureFloor): the same requests with the client's parallelism, the same
//   records converted and their rows inserted in one transaction, and the
//   tables read back into records.
// - catalogue_first_download_10k_ui_s: the same download in the real client
//   with its window (offscreen), signed in beforehand and started on an empty
//   data folder: from the loading page's first frame until the catalogue
//   has settled and no tile of the selling page waits for a picture that
//   was stored, as the client logs them. Its floor is the headless figure
//   above: what the window costs on top.
// - dashboard_after_download_rss_mb: that client's resident memory 1.5 s
//   after the download settled, the dashboard showing the 10k catalogue.
// Client, floor and window run three times each, taking turns and changing
// which goes first each round; the figures are the medians, the ratios theirs.

#include "bench_support.h"

#include "data/model/attribute_model.h"
#include "data/model/category_model.h"
#include "data/model/product_model.h"

#include "sql/sqlite_connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace brimvale;
using namespace brimvale::bench;

namespace {

using Json = nlohmann::ordered_json;

constexpr int kRounds = 3;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int fail(const QString &why) {
    std::fprintf(stderr, "bench_catalogue_download: %s\n", qPrintable(why));
    return 1;
}

const QString kProductsPath = QStringLiteral("/api/v1/products?branch_id=1");
const QString kCategoriesPath = QStringLiteral("/api/v1/categories?language_code=en");
const QString kAttributesPath = QStringLiteral("/api/v1/products/all-product-attributes?branch_id=1");
const QString kVariantsPath = QStringLiteral("/api/v1/products/all-product-attributes-variants?branch_id=1");

/// Runs jobs on a thread of its own with one SQLite connection, as the
/// client's database thread does.
class DatabaseWorker {
public:
    using Job = std::function<void(SqliteConnection &)>;

    explicit DatabaseWorker(std::string path)
        : m_thread([this, path = std::move(path)] { run(path); }) {}
    ~DatabaseWorker() { finish(); }
    DatabaseWorker(const DatabaseWorker &) = delete;
    DatabaseWorker &operator=(const DatabaseWorker &) = delete;

    void post(Job job) {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    /// Runs what was posted, ends the thread; the first error, if any.
    std::string finish() {
        if (m_thread.joinable()) {
            post(nullptr);
            m_thread.join();
        }
        return m_error;
    }

private:
    void run(const std::string &path) {
        std::optional<SqliteConnection> db;
        try {
            db.emplace(path);
        } catch (const std::exception &e) {
            m_error = e.what();
        }
        while (true) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            if (!job)
                return;
            if (!db || !m_error.empty())
                continue;
            try {
                job(*db);
            } catch (const std::exception &e) {
                m_error = e.what();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::string m_error;
    std::thread m_thread;
};

/// Inserts (or replaces) `row` into `table`, as the database helper does.
void insertRow(SqliteConnection &db, const char *table, const SqlRow &row) {
    std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (";
    std::string marks;
    SqlArgs args;
    args.reserve(row.size());
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!args.empty()) {
            sql += ", ";
            marks += ", ";
        }
        sql += it.key();
        marks += '?';
        args.push_back(it.value());
    }
    sql += ") VALUES (" + marks + ")";
    (void)db.insert(sql, args);
}

template <class Record> size_t readBack(SqliteConnection &db, const char *table) {
    std::vector<Record> records;
    const std::vector<SqlRow> rows = db.select(std::string("SELECT * FROM ") + table);
    records.reserve(rows.size());
    for (const SqlRow &row : rows)
        records.push_back(Record::fromJson(row));
    return records.size();
}

/// A quoted curl configuration value.
QByteArray curlValue(const QString &text) {
    QByteArray out = text.toUtf8();
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

/// The floor's pictures: each batch fetched by one curl over at most 6
/// connections at a time (as many as the client's HTTP client opens to the
/// host), one batch after the other, each picture written straight to its
/// file; a 404 leaves none.
class PictureFetcher : public QObject {
public:
    PictureFetcher(QString curl, QString folder) : m_curl(std::move(curl)), m_folder(std::move(folder)) {}

    /// Queues the pictures named in `names` (file names under `base`).
    void addBatch(const QString &base, const QStringList &names) {
        QByteArray config;
        for (const QString &name : names) {
            config += "url = " + curlValue(base + QLatin1Char('/') + name) + "\n";
            const QString output = m_folder + QLatin1Char('/') + ImageStore::fileStem(name) + QStringLiteral(".img");
            config += "output = " + curlValue(output) + "\n";
        }
        m_batches.push_back(config);
        startNext();
    }
    [[nodiscard]] bool done() const { return !m_process && m_batches.empty(); }
    [[nodiscard]] QString error() const { return m_error; }
    /// Called whenever the queue ran empty.
    std::function<void()> onDone;

private:
    void startNext() {
        if (m_process || m_batches.empty())
            return;
        const QString configPath = m_folder + QStringLiteral("/pictures-%1.curl").arg(++m_runs);
        QFile file(configPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_batches.front()) != m_batches.front().size()) {
            m_error = QStringLiteral("cannot write ") + configPath;
            return;
        }
        file.close();
        m_batches.pop_front();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        connect(m_process.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            // 22: some answers were 404, as every 13th product's picture is.
            if (status != QProcess::NormalExit || (code != 0 && code != 22))
                m_error = QStringLiteral("curl could not fetch the pictures (exit code %1)").arg(code);
            m_process.release()->deleteLater();
            startNext();
            if (done() && onDone)
                onDone();
        });
        m_process->start(m_curl, {QStringLiteral("-sf"), QStringLiteral("--no-progress-meter"), QStringLiteral("--parallel"),
                                  QStringLiteral("--parallel-max"), QStringLiteral("6"), QStringLiteral("-K"), configPath});
    }

    QString m_curl;
    QString m_folder;
    std::deque<QByteArray> m_batches;
    std::unique_ptr<QProcess> m_process;
    int m_runs = 0;
    QString m_error;
};

/// The floor: the client's work done the plainest fast way, in this process,
/// overlapped where the client overlaps it:
/// - the configuration, then the product, category, attribute and variant
///   lists one after the other on one HTTP client, as the client asks them;
/// - the pictures by curl (see PictureFetcher), the products' started as
///   soon as the product list is in, then the category icons;
/// - on a database thread, as the lists arrive: the records converted from
///   JSON and their rows inserted in one transaction (products and categories
///   once their pictures are settled, with their local picture paths), then
///   the commit and the read-back of the four tables into records.
/// Its duration in seconds, or none (with `why`).
std::optional<double> measureFloor(const Backend &backend, const QString &folder, const CatalogueSize &size,
                                   QString *why, QString *phases) {
    const QString token = backend.login();
    if (token.isEmpty()) {
        *why = QStringLiteral("the floor's sign-in failed");
        return std::nullopt;
    }
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        *why = QStringLiteral("curl is needed for the floor (scripts/deps.sh installs it)");
        return std::nullopt;
    }
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    const QString pictures = folder;
    const std::string databaseFile = dir.filePath(QStringLiteral("app.db")).toStdString();
    {
        DatabaseHelper schema(QString::fromStdString(databaseFile)); // the app's schema on a new file
        (void)blockOn(schema.select("SELECT 1"));
    }

    const auto start = Clock::now();
    DatabaseWorker database(databaseFile);
    database.post([](SqliteConnection &db) {
        db.exec("PRAGMA synchronous=FULL");
        db.exec("BEGIN");
    });
    QNetworkAccessManager api;
    PictureFetcher fetcher(curl, pictures);
    QEventLoop loop;
    QString failure;
    std::optional<double> seconds;

    const auto localPicture = [pictures](const std::optional<QString> &name) -> std::optional<QString> {
        if (!name || name->isEmpty())
            return std::nullopt;
        const QString path = pictures + QLatin1Char('/') + ImageStore::fileStem(*name) + QStringLiteral(".img");
        return QFileInfo::exists(path) ? path : QString::fromLatin1(ImageStore::kPlaceholder);
    };
    auto products = std::make_shared<Json>();
    auto categories = std::make_shared<Json>();
    bool listsDone = false;
    double listsSeconds = 0;
    double picturesSeconds = 0;
    bool picturesPosted = false;
    // Products and categories are stored once their pictures are settled,
    // then the transaction ends and everything is read back.
    const auto storePictured = [&] {
        if (picturesPosted || !listsDone || !fetcher.done())
            return;
        picturesPosted = true;
        picturesSeconds = secondsSince(start);
        database.post([products, categories, localPicture, &size](SqliteConnection &db) {
            for (const Json &element : *products) {
                ProductModel product = ProductModel::fromJson(element);
                if (const auto path = localPicture(product.image))
                    product.imageLocalPath = path;
                insertRow(db, "products", product.toJson());
            }
            for (const Json &element : *categories) {
                CategoryModel category = CategoryModel::fromJson(element);
                if (category.icon)
                    category.icon = localPicture(category.icon);
                insertRow(db, "categories", category.toJson());
            }
            db.exec("COMMIT");
            const size_t counts[] = {readBack<ProductModel>(db, "products"), readBack<CategoryModel>(db, "categories"),
                                     readBack<Attribute>(db, "attributes"), readBack<Variant>(db, "variants")};
            if (counts[0] != size_t(size.products) || counts[1] != size_t(size.categories) ||
                counts[2] != size_t(size.attributes()) || counts[3] != size_t(size.variants()))
                throw std::runtime_error("the floor read back the wrong number of rows");
        });
        // Nothing is left on the network: the rest is the database thread's.
        loop.quit();
    };
    fetcher.onDone = storePictured;

    const QStringList paths{QStringLiteral("/api/v1/config"), kProductsPath, kCategoriesPath, kAttributesPath,
                            kVariantsPath};
    QString productBase;
    QString categoryBase;
    std::function<void(int)> fetchList = [&](int i) {
        QNetworkRequest request{QUrl(backend.baseUrl() + paths[i])};
        request.setTransferTimeout(0);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = api.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, i] {
            reply->deleteLater();
            const QByteArray body = reply->readAll();
            Json json = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
            if (reply->error() != QNetworkReply::NoError || (i == 0 ? !json.is_object() : !json.is_array())) {
                failure = QStringLiteral("%1 did not answer as it does to the client").arg(paths[i]);
                loop.quit();
                return;
            }
            if (i == 0) {
                const Json baseUrls = json.value("base_urls", Json::object());
                productBase = QString::fromStdString(baseUrls.value("product_image_url", std::string()));
                categoryBase = QString::fromStdString(baseUrls.value("category_image_url", std::string()));
            } else if (i == 1 || i == 2) {
                const char *field = i == 1 ? "image" : "icon";
                QStringList names;
                for (const Json &element : json) {
                    const Json name = element.value(field, Json());
                    if (name.is_string() && !name.get_ref<const std::string &>().empty())
                        names << QString::fromStdString(name.get<std::string>());
                }
                fetcher.addBatch(i == 1 ? productBase : categoryBase, names);
                *(i == 1 ? products : categories) = std::move(json);
            } else {
                auto list = std::make_shared<Json>(std::move(json));
                database.post([list, i](SqliteConnection &db) {
                    for (const Json &element : *list) {
                        if (i == 3)
                            insertRow(db, "attributes", Attribute::fromJson(element).toJson());
                        else
                            insertRow(db, "variants", Variant::fromJson(element).toJson());
                    }
                });
            }
            if (i + 1 < paths.size()) {
                fetchList(i + 1);
            } else {
                listsSeconds = secondsSince(start);
                listsDone = true;
                storePictured();
            }
        });
    };
    fetchList(0);
    QTimer::singleShot(std::chrono::minutes(15), &loop, [&] {
        failure = QStringLiteral("the floor did not end within 15 minutes");
        loop.quit();
    });
    loop.exec();
    const std::string error = database.finish();
    if (failure.isEmpty() && picturesPosted)
        seconds = secondsSince(start);
    *phases = QStringLiteral("lists in after %1 s, pictures and lists after %2 s")
                  .arg(listsSeconds, 0, 'f', 2)
                  .arg(picturesSeconds, 0, 'f', 2);
    if (!failure.isEmpty() || !error.empty() || !fetcher.error().isEmpty() || !seconds) {
        *why = !failure.isEmpty() ? failure
               : !error.empty()   ? QString::fromStdString(error)
                                  : fetcher.error();
        if (why->isEmpty())
            *why = QStringLiteral("the floor ended without its read-back");
        return std::nullopt;
    }
    const int stored = fileCount(pictures, QStringLiteral("product-*.png"));
    if (stored != size.productPictures()) {
        *why = QStringLiteral("the floor fetched %1 product pictures, expected %2").arg(stored).arg(size.productPictures());
        return std::nullopt;
    }
    return seconds;
}

const QByteArray kLoadingFrameLine = QByteArrayLiteral("first frame of \"LoadingScreen\"");
const QByteArray kSettledLine = QByteArrayLiteral("catalogue settled");
const QByteArray kGridCompleteLine = QByteArrayLiteral("no tile of the grid waits for its picture");
const QByteArray kGridWaitingLine = QByteArrayLiteral("wait for their picture");

/// The window run: the client signed in on its own preference file, started
/// on the empty `root`/data folder, timed from the loading page's first frame
/// until the catalogue settled and the grid waits for no picture.
std::optional<double> measureWindow(const Backend &backend, const QDir &root, QString *why, QString *phases,
                                    double *residentMiBOut) {
    const ClientHome home(root);
    const QString dataDir = root.filePath(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    {
        // Signing in leaves the token where the client reads it; the session's
        // own files go elsewhere, so the client starts on an empty folder.
        QDir().mkpath(root.filePath(QStringLiteral("session")));
        ClientSession session(backend.baseUrl(), home.preferencesFile(), root.filePath(QStringLiteral("session")));
        if (!session.signIn(why))
            return std::nullopt;
    }

    QProcess client;
    client.setProcessEnvironment(home.environment());
    client.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    const auto stop = [&] {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(10000);
        }
    };
    const auto start = Clock::now();
    client.start(QStringLiteral(BRIMVALE_POS_EXECUTABLE),
                 {QStringLiteral("--api-base-url"), backend.baseUrl(), QStringLiteral("--data-dir"), dataDir});
    if (!client.waitForStarted()) {
        *why = QStringLiteral("brimvale-pos did not start: ") + client.errorString();
        return std::nullopt;
    }
    std::optional<double> loadingAt;
    std::optional<double> dashboardAt;
    std::optional<double> settledAt;
    std::optional<double> gridCompleteAt;
    const QDeadlineTimer deadline(std::chrono::minutes(15));
    while (!(settledAt && gridCompleteAt) && !deadline.hasExpired()) {
        while (client.canReadLine()) {
            const QByteArray line = client.readLine();
            output += line;
            const double now = secondsSince(start);
            if (line.contains(kLoadingFrameLine) && !loadingAt)
                loadingAt = now;
            else if (line.contains("first frame of \"DashboardScreen\"") && !dashboardAt)
                dashboardAt = now;
            else if (line.contains(kSettledLine))
                settledAt = now;
            else if (line.contains(kGridCompleteLine))
                gridCompleteAt = now;
            else if (line.contains(kGridWaitingLine))
                gridCompleteAt.reset();
            else if (line.contains("splash goes to") && !line.contains("\"LoadingScreen\"")) {
                *why = QStringLiteral("the splash page went elsewhere: ") + QString::fromUtf8(line.trimmed());
                stop();
                return std::nullopt;
            }
        }
        if (settledAt && gridCompleteAt)
            break;
        if (client.state() == QProcess::NotRunning) {
            *why = QStringLiteral("brimvale-pos ended (code %1) during the download:\n%2")
                       .arg(client.exitCode())
                       .arg(QString::fromUtf8(output + client.readAll()));
            return std::nullopt;
        }
        client.waitForReadyRead(20);
    }
    // The dashboard's memory once the download is over and the page settled.
    const QDeadlineTimer settle(1500);
    while (!settle.hasExpired() && client.state() == QProcess::Running) {
        client.waitForReadyRead(int(qMax<qint64>(1, settle.remainingTime())));
        output += client.readAll();
    }
    const double residentMiB = statusMiB(client.processId(), "VmRSS");
    *residentMiBOut = residentMiB;
    stop();
    if (qEnvironmentVariableIsSet("BENCH_SHOW_CLIENT_OUTPUT"))
        std::fprintf(stderr, "%s", (output + client.readAll()).constData());
    if (!loadingAt || !dashboardAt || !settledAt || !gridCompleteAt) {
        *why = QStringLiteral("the window run did not reach %1 within 15 minutes:\n%2")
                   .arg(!loadingAt     ? QStringLiteral("the loading page")
                        : !dashboardAt ? QStringLiteral("the dashboard")
                        : !settledAt   ? QStringLiteral("a settled catalogue")
                                       : QStringLiteral("a grid with its pictures"))
                   .arg(QString::fromUtf8(output.right(4000)));
        return std::nullopt;
    }
    const double end = std::max(*settledAt, *gridCompleteAt);
    *phases = QStringLiteral("loading page %1 s after the start, dashboard +%2 s, catalogue settled +%3 s, grid "
                             "complete +%4 s; %5 MiB resident")
                  .arg(*loadingAt, 0, 'f', 2)
                  .arg(*dashboardAt - *loadingAt, 0, 'f', 2)
                  .arg(*settledAt - *loadingAt, 0, 'f', 2)
                  .arg(*gridCompleteAt - *loadingAt, 0, 'f', 2)
                  .arg(residentMiB, 0, 'f', 1);
    return end - *loadingAt;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=false\nbrimvale.*.info=false"));
    const CatalogueSize size;

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QDir dir(scratch.path());
    dir.mkpath(QStringLiteral("backend"));

    Backend backend(dir.filePath(QStringLiteral("backend")));
    auto start = Clock::now();
    if (!backend.start(size.seedArguments()))
        return fail(backend.errorString());
    note("back-end seeded and listening after %.1f s at %s", secondsSince(start), qPrintable(backend.baseUrl()));

    // The lists hold what the counts promise (and the back-end has read them once).
    int pictureCount = size.products; // the pictures the client asks for: every product's, the icons
    {
        const QString token = backend.login();
        if (token.isEmpty())
            return fail(QStringLiteral("the demo account cannot sign in"));
        const std::pair<QString, int> lists[] = {{kProductsPath, size.products},
                                                 {kCategoriesPath, size.categories},
                                                 {kAttributesPath, size.attributes()},
                                                 {kVariantsPath, size.variants()}};
        for (const auto &[path, expected] : lists) {
            const HttpAnswer answer = backend.get(path, token);
            const Json json = answer.json();
            if (path == kCategoriesPath && json.is_array()) {
                for (const Json &category : json)
                    pictureCount += category.value("icon", Json()).is_string() ? 1 : 0;
            }
            if (answer.status != 200 || !json.is_array() || int(json.size()) != expected)
                return fail(QStringLiteral("%1 answered %2 with %3 elements, expected %4")
                                .arg(path)
                                .arg(answer.status)
                                .arg(json.is_array() ? int(json.size()) : -1)
                                .arg(expected));
        }
        note("lists: %d products, %d categories, %d attributes, %d variants", size.products, size.categories,
             size.attributes(), size.variants());
    }

    // Client and floor take turns, so that both see the same machine, and
    // the one that goes first changes every round.
    std::vector<double> clientRuns;
    std::vector<double> floorRuns;
    std::vector<double> windowRuns;
    std::vector<double> windowResident;
    for (int round = 1; round <= kRounds; ++round) {
        const QDir roundDir(dir.filePath(QStringLiteral("round-%1").arg(round)));
        for (const char *sub : {"client", "floor", "prefs", "window"})
            roundDir.mkpath(QString::fromLatin1(sub));
        QString why;
        const auto runClient = [&]() -> bool {
            const QString dataFolder = roundDir.filePath(QStringLiteral("client"));
            ClientSession client(backend.baseUrl(), roundDir.filePath(QStringLiteral("prefs/preferences.json")),
                                 dataFolder);
            if (!client.signIn(&why))
                return false;
            const auto seconds = client.download(&why, size, pictureCount);
            if (!seconds || !checkCatalogue(client, size, dataFolder, &why))
                return false;
            note("client %d: %.2f s; %d product table re-reads, %d picture fetches, %d failed product steps", round,
                 *seconds, client.products.productReadCount(), client.images.fetchCount(),
                 client.products.failedProductSteps());
            client.printTimeline();
            clientRuns.push_back(*seconds);
            return true;
        };
        const auto runFloor = [&]() -> bool {
            QString phases;
            const auto seconds =
                measureFloor(backend, roundDir.filePath(QStringLiteral("floor")), size, &why, &phases);
            if (!seconds)
                return false;
            note("floor %d: %.2f s (%s)", round, *seconds, qPrintable(phases));
            floorRuns.push_back(*seconds);
            return true;
        };
        const auto runWindow = [&]() -> bool {
            QString phases;
            double resident = 0;
            const auto seconds =
                measureWindow(backend, QDir(roundDir.filePath(QStringLiteral("window"))), &why, &phases, &resident);
            if (!seconds)
                return false;
            note("window %d: %.2f s (%s)", round, *seconds, qPrintable(phases));
            windowRuns.push_back(*seconds);
            windowResident.push_back(resident);
            return true;
        };
        const std::array<std::function<bool()>, 3> runs{runClient, runFloor, runWindow};
        for (size_t turn = 0; turn < runs.size(); ++turn)
            if (!runs[(turn + size_t(round)) % runs.size()]())
                return fail(why);
        // The next round starts from empty folders again.
        QDir(roundDir).removeRecursively();
    }

    const double clientSeconds = median(clientRuns);
    const double floorSeconds = median(floorRuns);
    std::printf("BENCH catalogue_first_download_10k_s %.2f s floor=%.2f ratio=%.2f\n", clientSeconds, floorSeconds,
                clientSeconds / floorSeconds);
    const double windowSeconds = median(windowRuns);
    std::printf("BENCH catalogue_first_download_10k_ui_s %.2f s floor=%.2f ratio=%.2f\n", windowSeconds, clientSeconds,
                windowSeconds / clientSeconds);
    // Megabytes of 10^6 bytes, the goal's unit (the kernel counts KiB).
    std::printf("BENCH dashboard_after_download_rss_mb %.1f MB\n", median(windowResident) * 1048576.0 / 1e6);
    return 0;
}
