// The first catalogue download of a 10k branch (10,000 products with their
// pictures, 40 categories, 20,000 attributes, 60,000 variants) from a real
// brimvale-backend, through the client's own state holders in this process:
// - catalogue_first_download_10k_s: from starting the loading page's load
//   until it reached 100 % and every record is stored and read back.
//   Floor, measured in the same run: the same JSON answers and pictures
//   fetched by curl (6 connections, as Qt's HTTP client uses per host) plus
//   the same rows loaded by the sqlite3 command-line tool in one transaction
//   into a file with the same schema.
// Both are the median of three runs, taken in turns.

#include "bench_support.h"

#include "data/model/attribute_model.h"
#include "data/model/category_model.h"
#include "data/model/product_model.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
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

/// Runs `program` to its end with `input` on its standard input; its exit
/// code, or -1 when it could not run or did not end within ten minutes.
int runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

/// A quoted curl configuration value.
QByteArray curlValue(const QString &text) {
    QByteArray out = text.toUtf8();
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

void appendSqlValue(std::string &sql, const Json &value) {
    switch (value.type()) {
    case Json::value_t::null:
        sql += "NULL";
        break;
    case Json::value_t::boolean:
        sql += value.get<bool>() ? "1" : "0";
        break;
    case Json::value_t::string: {
        sql += '\'';
        for (const char c : value.get_ref<const std::string &>()) {
            if (c == '\'')
                sql += '\'';
            sql += c;
        }
        sql += '\'';
        break;
    }
    default:
        sql += value.dump();
        break;
    }
}

/// The INSERT OR REPLACE the database helper runs for a record's JSON form.
void appendInsert(std::string &sql, const char *table, const Json &row) {
    std::string columns;
    std::string values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!columns.empty()) {
            columns += ',';
            values += ',';
        }
        columns += it.key();
        appendSqlValue(values, it.value());
    }
    sql += "INSERT OR REPLACE INTO ";
    sql += table;
    sql += " (" + columns + ") VALUES (" + values + ");\n";
}

Json readJsonFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json(Json::value_t::discarded);
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

struct FloorRun {
    double jsonSeconds = 0;
    double pictureSeconds = 0;
    double sqliteSeconds = 0;
    int pictures = 0;
    [[nodiscard]] double total() const { return jsonSeconds + pictureSeconds + sqliteSeconds; }
};

/// The same work done by the command-line tools, in `folder`.
std::optional<FloorRun> measureFloor(const Backend &backend, const QString &folder, const CatalogueSize &size,
                                     QString *why) {
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (curl.isEmpty() || sqlite3.isEmpty()) {
        *why = QStringLiteral("curl and sqlite3 are needed for the floor (scripts/deps.sh installs them)");
        return std::nullopt;
    }
    const QString token = backend.login();
    if (token.isEmpty()) {
        *why = QStringLiteral("the floor's sign-in failed");
        return std::nullopt;
    }
    const QDir dir(folder);
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    dir.mkpath(QStringLiteral("pictures"));
    FloorRun run;

    // The configuration and the four lists, one after the other on one connection.
    const QStringList paths{QStringLiteral("/api/v1/config"), kProductsPath, kCategoriesPath, kAttributesPath,
                            kVariantsPath};
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-H"),
                          QStringLiteral("Content-Type: application/json"), QStringLiteral("-H"),
                          QStringLiteral("Authorization: Bearer ") + token};
    for (int i = 0; i < paths.size(); ++i)
        arguments << backend.baseUrl() + paths[i] << QStringLiteral("-o") << dir.filePath(QStringLiteral("answer-%1.json").arg(i));
    auto start = Clock::now();
    if (runTool(curl, arguments) != 0) {
        *why = QStringLiteral("curl could not fetch the catalogue lists");
        return std::nullopt;
    }
    run.jsonSeconds = secondsSince(start);

    std::vector<Json> answers;
    for (int i = 0; i < paths.size(); ++i)
        answers.push_back(readJsonFile(dir.filePath(QStringLiteral("answer-%1.json").arg(i))));
    const Json &config = answers[0];
    const Json &products = answers[1];
    const Json &categories = answers[2];
    const Json &attributes = answers[3];
    const Json &variants = answers[4];
    if (!config.is_object() || !products.is_array() || !categories.is_array() || !attributes.is_array() ||
        !variants.is_array()) {
        *why = QStringLiteral("the lists fetched by curl are not what the client gets");
        return std::nullopt;
    }
    const Json baseUrls = config.value("base_urls", Json::object());
    const QString productBase = QString::fromStdString(baseUrls.value("product_image_url", std::string()));
    const QString categoryBase = QString::fromStdString(baseUrls.value("category_image_url", std::string()));

    // The pictures the client fetches: every product's and every category's
    // icon, with a 404 leaving no file.
    QByteArray curlConfig;
    const auto addPicture = [&](const QString &base, const Json &name) {
        if (!name.is_string() || name.get_ref<const std::string &>().empty())
            return;
        const QString file = QString::fromStdString(name.get<std::string>());
        curlConfig += "url = " + curlValue(base + QLatin1Char('/') + file) + "\n";
        curlConfig += "output = " + curlValue(pictures + QLatin1Char('/') + ImageStore::localFileName(file)) + "\n";
    };
    for (const Json &product : products)
        addPicture(productBase, product.value("image", Json()));
    for (const Json &category : categories)
        addPicture(categoryBase, category.value("icon", Json()));
    const QString curlConfigPath = dir.filePath(QStringLiteral("pictures.curl"));
    {
        QFile file(curlConfigPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(curlConfig) != curlConfig.size()) {
            *why = QStringLiteral("cannot write %1").arg(curlConfigPath);
            return std::nullopt;
        }
    }
    start = Clock::now();
    // 22: some answers were 404, as every 13th product's picture is.
    const int curlExit = runTool(curl, {QStringLiteral("-sf"), QStringLiteral("--no-progress-meter"), QStringLiteral("--parallel"),
                                        QStringLiteral("--parallel-max"), QStringLiteral("6"), QStringLiteral("-K"),
                                        curlConfigPath});
    run.pictureSeconds = secondsSince(start);
    if (curlExit != 0 && curlExit != 22) {
        *why = QStringLiteral("curl could not fetch the pictures (exit code %1)").arg(curlExit);
        return std::nullopt;
    }
    run.pictures = fileCount(pictures, QStringLiteral("product-*.png"));
    if (run.pictures != size.productPictures()) {
        *why = QStringLiteral("curl fetched %1 product pictures, expected %2").arg(run.pictures).arg(size.productPictures());
        return std::nullopt;
    }

    // The same rows, with the local picture paths, as the client stores them.
    std::string sql = "PRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\nBEGIN;\n";
    const auto localPicture = [&](const std::optional<QString> &name) -> std::optional<QString> {
        if (!name || name->isEmpty())
            return std::nullopt;
        const QString path = pictures + QLatin1Char('/') + ImageStore::localFileName(*name);
        return QFileInfo::exists(path) ? path : QString::fromLatin1(ImageStore::kPlaceholder);
    };
    for (const Json &element : products) {
        ProductModel product = ProductModel::fromJson(element);
        if (const auto path = localPicture(product.image))
            product.imageLocalPath = path;
        appendInsert(sql, "products", product.toJson());
    }
    for (const Json &element : categories) {
        CategoryModel category = CategoryModel::fromJson(element);
        if (category.icon)
            category.icon = localPicture(category.icon);
        appendInsert(sql, "categories", category.toJson());
    }
    for (const Json &element : attributes)
        appendInsert(sql, "attributes", Attribute::fromJson(element).toJson());
    for (const Json &element : variants)
        appendInsert(sql, "variants", Variant::fromJson(element).toJson());
    sql += "COMMIT;\n";

    const QString databaseFile = dir.filePath(QStringLiteral("cli.db"));
    {
        DatabaseHelper schema(databaseFile); // the app's schema on a new file
        (void)blockOn(schema.select("SELECT 1"));
    }
    start = Clock::now();
    if (runTool(sqlite3, {databaseFile}, QByteArray::fromStdString(sql)) != 0) {
        *why = QStringLiteral("sqlite3 could not load the rows");
        return std::nullopt;
    }
    run.sqliteSeconds = secondsSince(start);

    DatabaseHelper check(databaseFile);
    for (const auto &[table, expected] : {std::pair{"products", size.products}, std::pair{"categories", size.categories},
                                          std::pair{"attributes", size.attributes()},
                                          std::pair{"variants", size.variants()}}) {
        const auto rows = blockOn(check.select(std::string("SELECT COUNT(*) AS n FROM ") + table));
        if (rows.empty() || rows.front().value("n", qint64(-1)) != expected) {
            *why = QStringLiteral("sqlite3 stored the wrong number of %1").arg(QLatin1String(table));
            return std::nullopt;
        }
    }
    return run;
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

    // Client and floor take turns, so that both see the same machine.
    std::vector<double> clientRuns;
    std::vector<double> floorRuns;
    for (int round = 1; round <= kRounds; ++round) {
        const QDir roundDir(dir.filePath(QStringLiteral("round-%1").arg(round)));
        for (const char *sub : {"client", "floor", "prefs"})
            roundDir.mkpath(QString::fromLatin1(sub));
        QString why;
        {
            const QString dataFolder = roundDir.filePath(QStringLiteral("client"));
            ClientSession client(backend.baseUrl(), roundDir.filePath(QStringLiteral("prefs/preferences.json")),
                                 dataFolder);
            if (!client.signIn(&why))
                return fail(why);
            const auto seconds = client.download(&why, size, pictureCount);
            if (!seconds)
                return fail(why);
            if (!checkCatalogue(client, size, dataFolder, &why))
                return fail(why);
            note("client %d: %.2f s; %d product table re-reads, %d picture fetches, %d failed product steps", round,
                 *seconds, client.products.productReadCount(), client.images.fetchCount(),
                 client.products.failedProductSteps());
            client.printTimeline();
            clientRuns.push_back(*seconds);
        }
        const auto floor = measureFloor(backend, roundDir.filePath(QStringLiteral("floor")), size, &why);
        if (!floor)
            return fail(why);
        note("floor %d: %.2f s = lists %.2f s + %d pictures %.2f s + sqlite3 %.2f s", round, floor->total(),
             floor->jsonSeconds, floor->pictures, floor->pictureSeconds, floor->sqliteSeconds);
        floorRuns.push_back(floor->total());
        // The next round starts from empty folders again.
        QDir(roundDir).removeRecursively();
    }

    const double clientSeconds = median(clientRuns);
    const double floorSeconds = median(floorRuns);
    std::printf("BENCH catalogue_first_download_10k_s %.2f s floor=%.2f ratio=%.2f\n", clientSeconds, floorSeconds,
                clientSeconds / floorSeconds);
    return 0;
}
