// The counter through faults of the network, the disk and the desktop. Every
// case checks that nothing crashes, that the cashier is told, that no order or
// picture is left half-written, and that the client works again once the
// fault is gone.
//
// Cases that need a process of their own (a read-only data folder, a full
// disk, no secret service) run this program again as a child with
// "--child CASE ..."; the child prints what it saw as "key=value" lines.

#include "../support/language_table.h"
#include "../support/backend_process.h"
#include "../support/counter_client.h"
#include "../support/order_file_check.h"

#include "data/datasource/remote/exception/api_error_handler.h"
#include "platform/connectivity.h"
#include "platform/online_status.h"
#include "platform/secret_store.h"
#include "provider/cart_provider.h"
#include "screens/auth/login_controller.h"
#include "screens/home/checkout_controller.h"
#include "screens/loading/loading_controller.h"
#include "screens/splash/splash_controller.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace brimvale;
using namespace brimvale::test;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kLinesPerOrder = 3;

ReservationModel booking() {
    ReservationModel reservation;
    reservation.customerName = QStringLiteral("Ann Lee");
    reservation.customerContactPhone = QStringLiteral("+44 7700 900123");
    reservation.reservationTime = QDateTime(QDate::currentDate().addDays(1), QTime(19, 0));
    reservation.guestCount = 2;
    return reservation;
}

/// One call of the client to the back-end: its path, a sample of a good
/// answer to distort (fetched with GET when `sampleGet` is set), the call
/// through the provider the screens use (true when it succeeded), and what
/// the cashier is told when it failed.
struct Call {
    const char *name;
    const char *path;
    const char *sampleGet;
    Json sample;
    std::function<QCoro::Task<bool>(CounterClient &)> run;
    /// The text the screen shows after a failure: a message, the load's
    /// reason, a list's error.
    std::function<QString(CounterClient &)> told;
    /// Only the status of a readable answer matters (its body carries at
    /// most a message), so a readable answer of any shape is a success.
    bool bodyIgnored = false;
};

QCoro::Task<bool> loadCatalogue(CounterClient &c) {
    co_await c.main.loadAndCacheData(c.context(), c.profile.branchName());
    (void)QTest::qWaitFor([&] { return !c.main.isCheckingCatalogue(); }, 10000);
    co_return c.waitUntilSettled() && c.main.progress() == 100 && c.main.loadError().isEmpty() &&
        c.main.incompleteReason().isEmpty() && !c.products.isLoading() && !c.categories.isLoading();
}

QString shownMessage(CounterClient &c) { return c.messenger.lastMessage(); }

/// The loading page's reason when the load stopped, or what a completed
/// load could not bring (told once everything it started has ended).
QString catalogueReason(CounterClient &c) {
    if (!c.main.loadError().isEmpty())
        return c.main.loadError();
    (void)QTest::qWaitFor([&] { return !c.main.isCheckingCatalogue(); }, 10000);
    return c.main.incompleteReason() == c.messenger.lastMessage() ? c.main.incompleteReason() : QString();
}

/// A page of bills or history as its screen asks for it: an unreadable page
/// ends in the error the screen tells; the loaders are down either way.
template <class List>
QCoro::Task<bool> loadPage(QCoro::Task<void> page, const List &list) {
    bool failed = false;
    try {
        co_await std::move(page);
    } catch (const std::exception &) {
        failed = true;
    }
    co_return !failed && !list.items.empty() && !list.isLoading && !list.isBottomLoading;
}

const std::vector<Call> &calls() {
    static const std::vector<Call> table{
        // The splash page's check: a failure keeps nothing and the start goes on.
        {"config", "/api/v1/config", "/api/v1/config", {},
         [](CounterClient &c) -> QCoro::Task<bool> {
             const bool ok = (co_await c.config.getConfigInfoGeneral()).isSuccess;
             co_return ok && c.config.generalConfigModel().has_value();
         },
         nullptr},
        {"login", "/api/v1/pos-system/auth/login", nullptr, Json{{"token", "abc"}},
         [](CounterClient &c) -> QCoro::Task<bool> {
             co_return (co_await c.auth.login(QString::fromLatin1(BackendProcess::kDemoEmail), QString::fromLatin1(BackendProcess::kDemoPassword)))
                 .isSuccess;
         },
         [](CounterClient &c) { return c.auth.loginErrorMessage(); }},
        // The registration is never shown; its outcome does not decide anything.
        {"device token", "/api/v1/pos-system/customer/cm-firebase-token", nullptr, Json{{"message", "ok"}},
         [](CounterClient &c) -> QCoro::Task<bool> {
             AuthRepo repo(c.api, c.prefs);
             co_return (co_await repo.updateToken()).isOk();
         },
         nullptr, true},
        // The loading page turns a missing user record into the login page.
        {"user info", "/api/v1/pos-system/customer/info", "/api/v1/pos-system/customer/info", {},
         [](CounterClient &c) -> QCoro::Task<bool> {
             const bool ok = (co_await c.profile.getUserInfo()).isSuccess;
             co_return ok && c.profile.userInfoModel().has_value();
         },
         nullptr},
        // The catalogue lists are read by the first-run load, which is how
        // the screens reach them.
        {"categories", "/api/v1/categories", "/api/v1/categories?language_code=en", {}, loadCatalogue, catalogueReason},
        {"products", "/api/v1/products", "/api/v1/products?branch_id=1", {}, loadCatalogue, catalogueReason},
        {"attributes", "/api/v1/products/all-product-attributes", "/api/v1/products/all-product-attributes?branch_id=1",
         {}, loadCatalogue, catalogueReason},
        {"variants", "/api/v1/products/all-product-attributes-variants",
         "/api/v1/products/all-product-attributes-variants?branch_id=1", {}, loadCatalogue, catalogueReason},
        {"bills", "/api/v1/pos-system/customer/order/bills",
         "/api/v1/pos-system/customer/order/bills?limit=50&offset=1", {},
         [](CounterClient &c) -> QCoro::Task<bool> {
             c.orders.clearBillsOffset();
             co_return co_await loadPage(c.orders.getAllBills(c.context(), QStringLiteral("1")), c.orders.bills());
         },
         [](CounterClient &c) { return c.orders.bills().error; }},
        {"history", "/api/v1/pos-system/customer/order/history-orders",
         "/api/v1/pos-system/customer/order/history-orders?limit=50&offset=1", {},
         [](CounterClient &c) -> QCoro::Task<bool> {
             c.orders.clearHistoryOrdersOffset();
             co_return co_await loadPage(c.orders.getAllHistoryOrders(c.context(), QStringLiteral("1")),
                                         c.orders.historyOrders());
         },
         [](CounterClient &c) { return c.orders.historyOrders().error; }},
        {"reservations", "/api/v1/pos-system/customer/restaurant_table/get-all-reservations",
         "/api/v1/pos-system/customer/restaurant_table/get-all-reservations", {},
         [](CounterClient &c) -> QCoro::Task<bool> {
             co_return (co_await c.reservations.getAllReservations(c.context())).isSuccess;
         },
         shownMessage},
        {"new reservation", "/api/v1/pos-system/customer/restaurant_table/add-reservation", nullptr,
         Json{{"message", "Reservation added"}},
         [](CounterClient &c) -> QCoro::Task<bool> {
             co_return (co_await c.reservations.addNewReservation(c.context(), booking())).isSuccess;
         },
         shownMessage, true},
        {"cancel reservation", "/api/v1/customer/restaurant_table/cancel-reservation", nullptr,
         Json{{"message", "Reservation cancelled"}},
         [](CounterClient &c) -> QCoro::Task<bool> {
             // A fresh booking, so that the cancel can succeed once the fault is gone.
             if (!(co_await c.reservations.addNewReservation(c.context(), booking())).isSuccess ||
                 !(co_await c.reservations.getAllReservations(c.context())).isSuccess)
                 co_return false;
             const qint64 id = c.reservations.reservationList()->back().id.value_or(0);
             co_return (co_await c.reservations.cancelReservation(c.context(), id)).isSuccess;
         },
         shownMessage, true},
    };
    return table;
}

/// Every number, text and truth value replaced by one of another type.
Json swapScalars(const Json &json) {
    if (json.is_object() || json.is_array()) {
        Json out = json;
        for (auto &value : out)
            value = swapScalars(value);
        return out;
    }
    if (json.is_number())
        return Json("x" + json.dump());
    if (json.is_string())
        return Json(4711);
    if (json.is_boolean())
        return Json(json.get<bool>() ? "yes" : "no");
    return Json::object(); // null
}

/// Every list turned into an object and every object into a list.
Json swapContainers(const Json &json) {
    if (json.is_array()) {
        Json out = Json::object();
        for (size_t i = 0; i < json.size(); ++i)
            out[std::to_string(i)] = swapContainers(json[i]);
        return out;
    }
    if (json.is_object()) {
        Json out = Json::array();
        for (const auto &value : json)
            out.push_back(swapContainers(value));
        return out;
    }
    return json;
}

/// The file after a fault: every order must have all three of its lines.
OrderFileCheck inspect(const QString &path) {
    return inspectOrderFile(path, QString::number(kLinesPerOrder));
}

/// Picture files that are not whole pictures, and leftovers of unfinished ones.
QStringList brokenPictures(const QString &folder) {
    QStringList broken;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (name.endsWith(QLatin1String(".part")))
            broken << name;
        else if (name.endsWith(QLatin1String(".png")) && QImage(path).isNull())
            broken << name;
    }
    return broken;
}

// ---- the child ----

void say(const char *key, const QString &value) {
    std::printf("%s=%s\n", key, value.simplified().toUtf8().constData());
    std::fflush(stdout);
}

/// Places one order of three lines through the checkout; the message shown
/// when it was not saved, empty when it was.
QString placeOrder(CounterClient &client, CartProvider &cart) {
    for (int i = 1; i <= kLinesPerOrder; ++i) {
        CartModel line;
        line.id = i;
        line.productId = QString::number(i);
        line.quantity = i;
        line.product.id = i;
        line.product.name = QStringLiteral("Item %1").arg(i);
        line.product.price = 2.5 * i;
        cart.saveToCartList(line);
    }
    CheckoutController checkout({&cart, &client.orders, &client.navigator, &client.messenger});
    const auto id = blockOn(checkout.placeOrderAsync(QStringLiteral("Ann"), QStringLiteral("123")));
    const QString message = id ? QString() : client.messenger.lastMessage();
    cart.resetCartList();
    return message;
}

int runChild(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    brimvale::test::installLanguage();
    const QString which = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const QString baseUrl = QString::fromLocal8Bit(argv[4]);
    const QString token = QString::fromLocal8Bit(argv[5]);
    std::signal(SIGXFSZ, SIG_IGN); // a write past the file size limit fails instead
    const bool limited = argc > 6;
    if (limited) {
        // The soft limit only, so that room can be made again later.
        rlimit fsize{};
        getrlimit(RLIMIT_FSIZE, &fsize);
        fsize.rlim_cur = rlim_t(QByteArray(argv[6]).toLongLong());
        setrlimit(RLIMIT_FSIZE, &fsize);
    }
    if (which == QLatin1String("read-only") && ::geteuid() == 0) {
        // Root writes anywhere: the case runs as nobody.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            say("error", QStringLiteral("cannot drop to nobody"));
            return 2;
        }
    }
    CounterFiles files(folder);
    CounterClient client(files, baseUrl);
    CartProvider cart;
    if (which == QLatin1String("no-secret-service")) {
        LoginController login({&client.auth, &client.profile, &client.navigator, &client.messenger});
        QStringList messages;
        QObject::connect(&client.messenger, &Messenger::messageShown, &app,
                         [&](const QString &message, bool) { messages << message; });
        if (!client.auth.isActiveRememberMe())
            client.auth.toggleRememberMe();
        const bool opened = blockOn(login.loginAsync(QString::fromLatin1(BackendProcess::kDemoEmail), QString::fromLatin1(BackendProcess::kDemoPassword)));
        say("opened", opened ? QStringLiteral("yes") : QStringLiteral("no"));
        say("page", client.navigator.currentPage());
        say("messages", messages.join(QStringLiteral(" | ")));
        say("kept", blockOn(client.auth.restoreSession()) ? QStringLiteral("yes") : QStringLiteral("no"));
        return 0;
    }
    say("signed-in", client.signIn(token) ? QStringLiteral("yes") : QStringLiteral("no"));
    if (which == QLatin1String("read-only") || which == QLatin1String("download")) {
        blockOn(client.main.loadAndCacheData(client.context(), client.profile.branchName()));
        (void)client.waitUntilSettled();
        (void)QTest::qWaitFor([&] { return !client.main.isCheckingCatalogue(); }, 10000);
        say("progress", QString::number(client.main.progress()));
        say("reason", client.main.loadError());
        say("incomplete", client.main.incompleteReason());
        say("messages", client.messenger.lastMessage());
    }
    if (which == QLatin1String("read-only") || which == QLatin1String("order")) {
        // Orders until one is refused (at most 2000).
        int placed = 0;
        QString refused;
        for (; placed < 2000 && refused.isEmpty(); ++placed)
            refused = placeOrder(client, cart);
        say("placed", QString::number(placed - 1));
        say("refused", refused);
        // The cart is kept for another try; the next order after room is
        // made is saved (the parent frees the room and answers on stdin).
        say("waiting", QStringLiteral("yes"));
        char answer[16] = {};
        if (std::fgets(answer, sizeof answer, stdin)) {
            if (limited) {
                rlimit fsize{};
                getrlimit(RLIMIT_FSIZE, &fsize);
                fsize.rlim_cur = fsize.rlim_max;
                setrlimit(RLIMIT_FSIZE, &fsize);
            }
            say("after", placeOrder(client, cart).isEmpty() ? QStringLiteral("saved") : QStringLiteral("refused"));
        }
    }
    return 0;
}

/// The child's "key=value" lines.
struct ChildRun {
    QProcess process;
    QHash<QString, QString> seen;

    void start(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    }
    /// Reads lines until `key` was said (or the child ended).
    bool waitFor(const QString &key, int timeoutMs = 120000) {
        QElapsedTimer timer;
        timer.start();
        while (!seen.contains(key) && timer.elapsed() < timeoutMs) {
            if (!process.canReadLine() && !process.waitForReadyRead(500) &&
                process.state() == QProcess::NotRunning && !process.canReadLine())
                break;
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                const qsizetype equals = line.indexOf(QLatin1Char('='));
                if (equals > 0)
                    seen.insert(line.left(equals), line.mid(equals + 1));
            }
        }
        return seen.contains(key);
    }
    bool finish() {
        process.closeWriteChannel();
        waitFor(QStringLiteral("\x01never"), 60000);
        process.waitForFinished(60000);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()).right(3000); }
};

/// A folder of `bytes` on a tmpfs of its own when the machine allows mounts,
/// so that writes end with "no space left"; otherwise the child is held to a
/// file size limit of `bytes` instead.
struct SmallDisk {
    QTemporaryDir base;
    QString path;
    bool mounted = false;
    explicit SmallDisk(qint64 bytes) {
        path = base.filePath(QStringLiteral("disk"));
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        mounted = ::geteuid() == 0 &&
                  ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    /// The child's extra argument: the file size limit when there is no mount.
    QStringList limitArgument(qint64 bytes) const {
        return mounted ? QStringList() : QStringList{QString::number(bytes)};
    }
    bool grow(qint64 bytes) const {
        if (!mounted)
            return true;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_REMOUNT, options.constData()) == 0;
    }
};

} // namespace

class TstFaults : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;
    CounterFiles m_cached; // one complete download, copied where a case needs it
    qint64 m_cachedProducts = 0;

    std::unique_ptr<CounterClient> signedIn(CounterFiles &files) {
        auto client = std::make_unique<CounterClient>(files, m_backend.baseUrl().toString());
        if (!client->signIn(m_token))
            return nullptr;
        return client;
    }

    qint64 cachedBytes(bool databaseOnly = false) const {
        qint64 total = 0;
        QDirIterator it(m_cached.dataFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (!databaseOnly || file.fileName() == QLatin1String("app.db"))
                total += file.size();
        }
        return total;
    }

    bool copyCached(const QString &to) {
        QDir().mkpath(to);
        const QDir cached(m_cached.dataFolder());
        QDirIterator it(cached.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString copy = to + QLatin1Char('/') + cached.relativeFilePath(from);
            if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !QFile::copy(from, copy))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        // The client's messages are the app's texts; the tests read them in English.
        test::installLanguage();
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
        auto client = signedIn(m_cached);
        QVERIFY(client);
        QVERIFY(client->download());
        m_cachedProducts = client->rowCount("products");
        QVERIFY(m_cachedProducts > 0);
    }

    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void oversizedAnswerIsRefused() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        client.prefs->setString("token", m_token);
        client.api->updateHeader(m_token);
        QCOMPARE(ApiClient::kMaxBodyBytes, qint64(64) * 1024 * 1024);
        // The seeded bills page is some kilobytes; a 1 KiB limit refuses it.
        client.api->setMaxBodyBytes(1024);
        client.orders.clearBillsOffset();
        blockOn(client.orders.getAllBills(client.context(), QStringLiteral("1")));
        QCOMPARE(client.messenger.lastMessage(), QStringLiteral("The server's answer is larger than 1024 bytes and was refused"));
        QVERIFY(client.orders.bills().items.empty());
        QVERIFY(!client.orders.isBillsLoading());

        // Within the limit, the same page arrives.
        client.api->setMaxBodyBytes(ApiClient::kMaxBodyBytes);
        client.orders.clearBillsOffset();
        blockOn(client.orders.getAllBills(client.context(), QStringLiteral("1")));
        QCOMPARE(client.orders.bills().items.size(), size_t(50));
    }

    void oversizedPictureIsRefused() {
        QTemporaryDir folder;
        ImageStore images(QCoreApplication::instance(), folder.path());
        QCOMPARE(ImageStore::kMaxPictureBytes, qint64(20) * 1024 * 1024);
        images.setMaxPictureBytes(100);
        const QString url = m_backend.baseUrl().toString() + QStringLiteral("/storage/product/product-1.png");
        bool refused = false;
        QString why;
        try {
            (void)blockOn(images.saveImageLocally(url));
        } catch (const std::exception &error) {
            refused = true;
            why = QString::fromUtf8(error.what());
        }
        QVERIFY(refused);
        QVERIFY2(why.contains(QLatin1String("larger than 100 bytes")), qPrintable(why));
        // Nothing is left in the folder, not even a partial file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());

        images.setMaxPictureBytes(ImageStore::kMaxPictureBytes);
        const QString path = blockOn(images.saveImageLocally(url));
        QVERIFY(QFileInfo(path).size() > 100);
    }

    // Unreadable answers on every call: not JSON, a list where an object
    // belongs, and the real answer with every value of the wrong type. The
    // call ends without a crash or an escaped error; it fails (unless only
    // its status matters and the answer is readable), the screen's text says
    // so where the call has one, and it succeeds again once the server
    // answers properly.
    void unreadableAnswersOnEveryCall_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("distortion");
        for (int i = 0; i < int(calls().size()); ++i) {
            for (const char *distortion : {"not json", "list", "wrong types", "wrong containers"})
                QTest::addRow("%s, %s", calls()[size_t(i)].name, distortion) << i << QString::fromLatin1(distortion);
        }
    }
    void unreadableAnswersOnEveryCall() {
        QFETCH(int, call);
        QFETCH(QString, distortion);
        const Call &c = calls()[size_t(call)];
        Json sample = c.sample;
        if (c.sampleGet) {
            const auto answer = m_backend.get(QString::fromLatin1(c.sampleGet), m_token);
            QCOMPARE(answer.status, 200);
            sample = answer.json();
        }
        Json fault{{"path", std::string("=") + c.path}};
        if (distortion == QLatin1String("not json")) {
            fault["kind"] = "malformed";
        } else {
            fault["kind"] = "body";
            const Json body = distortion == QLatin1String("list")               ? Json::array({1, "two", nullptr})
                              : distortion == QLatin1String("wrong types")      ? swapScalars(sample)
                                                                               : swapContainers(sample);
            fault["message"] = body.dump();
        }
        CounterFiles files;
        auto client = signedIn(files);
        QVERIFY(client);
        QVERIFY(m_backend.addFault(fault));
        bool succeeded = false;
        try {
            succeeded = blockOn(c.run(*client));
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("an error escaped the call: ") + QString::fromUtf8(e.what())));
        }
        if (c.bodyIgnored && distortion != QLatin1String("not json")) {
            QVERIFY(succeeded);
        } else {
            QVERIFY(!succeeded);
            if (c.told) {
                const QString told = c.told(*client);
                QVERIFY2(!told.isEmpty(), "the failure was not shown");
                qInfo().noquote() << "told:" << told;
            }
        }
        QVERIFY(!client->orders.bills().isLoading && !client->orders.historyOrders().isLoading);
        QVERIFY(!client->products.isLoading() && !client->categories.isLoading());

        QVERIFY(m_backend.clearFaults());
        const auto again = signedIn(files);
        QVERIFY(again);
        QVERIFY(blockOn(c.run(*again)));
    }

    // A product that cannot be read is left out and named, as far as its
    // element tells: in the message after the load and in the log.
    void unreadableProductIsNamed_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("named");
        QTest::newRow("id and name") << QStringLiteral(R"({"id": 9001, "name": "Broken\nPizza", "price": "abc"})")
                                     << QStringLiteral(" (#9001 “Broken Pizza”)");
        QTest::newRow("id as text, name of a wrong type")
            << QStringLiteral(R"({"id": "9002", "name": 12, "price": 3})") << QStringLiteral(" (#9002)");
        QTest::newRow("name only") << QStringLiteral(R"({"id": {"n": 1}, "name": "Nameless soup"})")
                                   << QStringLiteral(" (“Nameless soup”)");
        QTest::newRow("not an object") << QStringLiteral("17") << QString();
    }
    void unreadableProductIsNamed() {
        QFETCH(QString, element);
        QFETCH(QString, named);
        CounterFiles files;
        auto client = signedIn(files);
        QVERIFY(client);
        const Json products = m_backend.get(QStringLiteral("/api/v1/products?branch_id=1"), m_token).json();
        Json answer = Json::array({products.at(0), Json::parse(element.toStdString())});
        QVERIFY(m_backend.addFault({{"path", "=/api/v1/products"}, {"kind", "body"}, {"message", answer.dump()}}));
        if (!named.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("not stored: products ") + named.mid(2).chopped(1)));
        blockOn(client->main.loadAndCacheData(client->context(), client->profile.branchName()));
        QVERIFY(client->waitUntilSettled());
        QCOMPARE(client->main.progress(), 100);
        const QString reason =
            QStringLiteral("The catalogue is incomplete: 1 product could not be stored%1; see the log for the cause.")
                .arg(named);
        QTRY_COMPARE(client->main.incompleteReason(), reason);
        QCOMPARE(client->messenger.lastMessage(), reason);
        QCOMPARE(client->rowCount("products"), qint64(1));
    }

    // A failing status on each call around the first-run download: the load
    // ends where the row says, with the reason the cashier reads (the
    // loading page's, or the message after a load that reached 100 % without
    // everything), nothing is half-written, and the next load completes.
    void failingCatalogueCall_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("reason");
        // Without a stored configuration there is no picture address.
        QTest::newRow("config") << QStringLiteral("/api/v1/config") << 75
                                << QStringLiteral("No product could be stored; see the log for the cause.");
        // Not a call of the load: it completes untouched.
        QTest::newRow("user info") << QStringLiteral("/api/v1/pos-system/customer/info") << 100 << QString();
        QTest::newRow("categories") << QStringLiteral("/api/v1/categories") << 75
                                    << QStringLiteral("The categories could not be downloaded: Internal Server Error");
        QTest::newRow("products") << QStringLiteral("/api/v1/products") << 75
                                  << QStringLiteral("The products could not be downloaded: Internal Server Error");
        QTest::newRow("attributes") << QStringLiteral("/api/v1/products/all-product-attributes") << 100
                                    << QStringLiteral("The catalogue is incomplete: the product options could not be "
                                                      "downloaded (Internal Server Error); see the log for the cause.");
        // One product's picture cannot be fetched: the rest is stored, and
        // the product left out is named.
        QTest::newRow("one picture") << QStringLiteral("/storage/product/product-1.png") << 100
                                     << QStringLiteral("The catalogue is incomplete: 1 product could not be stored "
                                                       "(#1 “{product 1}”); see the log for the cause.");
        QTest::newRow("variants") << QStringLiteral("/api/v1/products/all-product-attributes-variants") << 100
                                  << QStringLiteral("The catalogue is incomplete: the option choices could not be "
                                                    "downloaded (Internal Server Error); see the log for the cause.");
    }
    void failingCatalogueCall() {
        QFETCH(QString, path);
        QFETCH(int, progress);
        QFETCH(QString, reason);
        for (const Json &product : m_backend.get(QStringLiteral("/api/v1/products?branch_id=1"), m_token).json())
            if (product["id"] == 1)
                reason.replace(QStringLiteral("{product 1}"), QString::fromStdString(product["name"].get<std::string>()));
        CounterFiles files;
        auto client = signedIn(files);
        QVERIFY(client);
        QVERIFY(m_backend.addFault({{"path", "=" + path.toStdString()}, {"kind", "status"}, {"status", 500}}));
        blockOn(client->main.loadAndCacheData(client->context(), client->profile.branchName()));
        QVERIFY(client->waitUntilSettled());
        QCOMPARE(client->main.progress(), progress);
        if (progress < 100) {
            QCOMPARE(client->main.loadError(), reason);
            QCOMPARE(client->main.incompleteReason(), QString());
        } else {
            QVERIFY(!client->main.isLoading());
            QCOMPARE(client->main.loadError(), QString());
            QTRY_COMPARE(client->main.incompleteReason(), reason);
            QCOMPARE(client->messenger.lastMessage(), reason);
        }
        QCOMPARE(brokenPictures(files.dataFolder()), QStringList());
        QCOMPARE(inspect(files.databasePath()).integrity, QStringLiteral("ok"));

        QVERIFY(m_backend.clearFaults());
        QVERIFY(client->download());
        QVERIFY(client->rowCount("products") > 0);
        QVERIFY(client->rowCount("categories") > 0);
    }

    // The back-end unreachable at start: signed out, the login page; signed
    // in with a complete file, the selling page; signed in without one, the
    // loading page, whose load ends with its reason and the way back.
    void backEndDownAtStart_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("page");
        QTest::newRow("signed out") << false << false << QStringLiteral("LoginScreen");
        QTest::newRow("signed in, complete file") << true << true << QStringLiteral("DashboardScreen");
        QTest::newRow("signed in, nothing stored") << true << false << QStringLiteral("LoadingScreen");
    }
    void backEndDownAtStart() {
        QFETCH(bool, signedIn);
        QFETCH(bool, complete);
        QFETCH(QString, page);
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("data"));
        if (complete)
            QVERIFY(copyCached(data));
        else
            QDir().mkpath(data);
        CounterFiles files(data);
        CounterClient client(files, QStringLiteral("http://127.0.0.1:9"));
        if (signedIn)
            (void)blockOn(AuthRepo(client.api, client.prefs).saveUserToken(m_token));
        FakeConnectivity connectivity({ConnectionKind::None});
        OnlineStatus status(connectivity);
        SplashController splash({&status, &client.auth, &client.main, &client.config, &client.navigator});
        splash.setDelays(10ms, 50ms);
        client.navigator.setHome(QStringLiteral("SplashScreen"));
        QSignalSpy navigated(&splash, &SplashController::navigated);
        splash.start();
        QVERIFY(navigated.wait(10000));
        QCOMPARE(client.navigator.currentPage(), page);
        if (page != QLatin1String("LoadingScreen"))
            return;
        LoadingController loading({&client.profile, &client.main, &client.auth, &client.navigator, &client.messenger,
                                   &client.splash});
        blockOn(loading.startLoading());
        // The user record cannot arrive: back to the login page, nothing stored.
        QCOMPARE(client.navigator.currentPage(), QStringLiteral("LoginScreen"));
        QCOMPARE(client.rowCount("products"), qint64(0));
    }

    // "Unauthenticated." on the calls of each page: the session is wiped and,
    // whatever the call, the sign-in ends as "Logout" ends it: the login
    // page alone.
    void unauthenticatedOnEachPage_data() {
        QTest::addColumn<int>("call");
        for (int i = 0; i < int(calls().size()); ++i) {
            const QString name = QString::fromLatin1(calls()[size_t(i)].name);
            // Sign-in and the device registration come before any session;
            // the catalogue calls belong to the loading page, tested there.
            if (name == QLatin1String("bills") || name == QLatin1String("history") ||
                name.contains(QLatin1String("reservation")))
                QTest::newRow(calls()[size_t(i)].name) << i;
        }
    }
    void unauthenticatedOnEachPage() {
        QFETCH(int, call);
        const Call &c = calls()[size_t(call)];
        CounterFiles files;
        auto client = signedIn(files);
        QVERIFY(client);
        client->prefs->setBool("theme", true);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        client->navigator.push(QStringLiteral("SomePage"));
        QVERIFY(m_backend.addFault({{"path", std::string("=") + c.path}, {"kind", "unauthenticated"}}));
        QVERIFY(!blockOn(c.run(*client)));
        QVERIFY(!client->prefs->containsKey("token"));
        QVERIFY(!client->prefs->containsKey("theme"));
        QCOMPARE(client->navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
    }

    // The loading page: a rejected user record sends the cashier back to the
    // login page with nothing stored; a rejected configuration call wipes the
    // session as every checked call does, and ends on the login page too
    // (the rest of the load never opens a dashboard over it). Neither leaves
    // the load running.
    void unauthenticatedWhileLoading_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("wiped");
        QTest::newRow("user record") << QStringLiteral("/api/v1/pos-system/customer/info") << false;
        QTest::newRow("configuration") << QStringLiteral("/api/v1/config") << true;
    }
    void unauthenticatedWhileLoading() {
        QFETCH(QString, path);
        QFETCH(bool, wiped);
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        (void)blockOn(AuthRepo(client.api, client.prefs).saveUserToken(m_token));
        QVERIFY(m_backend.addFault({{"path", "=" + path.toStdString()}, {"kind", "unauthenticated"}}));
        client.navigator.setHome(QStringLiteral("SplashScreen"));
        client.navigator.push(QStringLiteral("LoadingScreen"));
        LoadingController loading({&client.profile, &client.main, &client.auth, &client.navigator, &client.messenger,
                                   &client.splash});
        blockOn(loading.startLoading());
        QVERIFY(client.waitUntilSettled());
        QVERIFY(!client.main.isLoading());
        QVERIFY(!loading.property("running").toBool());
        QCOMPARE(client.prefs->containsKey("token"), !wiped);
        QCOMPARE(client.navigator.currentPage(), QStringLiteral("LoginScreen"));
        if (!wiped)
            QCOMPARE(client.rowCount("products"), qint64(0));
    }

    // The data folder cannot be written: the download ends with its reason,
    // an order is refused with a message, nothing crashes.
    void readOnlyDataFolder() {
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeOther));
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));
        ChildRun child;
        child.start({QStringLiteral("read-only"), data, m_backend.baseUrl().toString(), m_token});
        QVERIFY2(child.waitFor(QStringLiteral("waiting")), qPrintable(child.errors()));
        QCOMPARE(child.seen.value(QStringLiteral("signed-in")), QStringLiteral("yes"));
        QVERIFY(child.seen.value(QStringLiteral("progress")) != QLatin1String("100"));
        QVERIFY2(!child.seen.value(QStringLiteral("reason")).isEmpty(), qPrintable(child.seen.value(QStringLiteral("reason"))));
        QCOMPARE(child.seen.value(QStringLiteral("placed")), QStringLiteral("0"));
        QVERIFY2(child.seen.value(QStringLiteral("refused")).startsWith(QLatin1String("The order was not saved: ")),
                 qPrintable(child.seen.value(QStringLiteral("refused"))));
        // Still no room: the next try is refused too, and nothing was written.
        child.process.write("go\n");
        QVERIFY(child.waitFor(QStringLiteral("after")));
        QCOMPARE(child.seen.value(QStringLiteral("after")), QStringLiteral("refused"));
        QVERIFY2(child.finish(), qPrintable(child.errors()));
        QCOMPARE(QDir(data).entryList(QDir::Files), QStringList());
    }

    // The disk fills during a download: the load does not claim to be
    // complete (it stops with its reason, or reaches 100 % and tells what
    // could not be stored), the file stays sound, no picture is
    // half-written; with room again the next load completes.
    void fullDiskDuringDownload() {
        // Room for about a third of the catalogue.
        SmallDisk disk(cachedBytes() / 3);
        ChildRun child;
        child.start(QStringList{QStringLiteral("download"), disk.path, m_backend.baseUrl().toString(), m_token} +
                    disk.limitArgument(cachedBytes(true) / 3));
        QVERIFY2(child.finish(), qPrintable(child.errors()));
        QCOMPARE(child.seen.value(QStringLiteral("signed-in")), QStringLiteral("yes"));
        QVERIFY2(child.seen.contains(QStringLiteral("progress")), qPrintable(child.errors()));
        const QString progress = child.seen.value(QStringLiteral("progress"));
        const QString reason = child.seen.value(QStringLiteral("reason"));
        const QString incomplete = child.seen.value(QStringLiteral("incomplete"));
        qInfo() << "disk of" << cachedBytes() / 3 << "bytes, mounted:" << disk.mounted << "progress:" << progress
                << "reason:" << reason << "incomplete:" << incomplete;
        if (progress == QLatin1String("100")) {
            QVERIFY2(incomplete.startsWith(QLatin1String("The catalogue is incomplete: ")), qPrintable(incomplete));
            QCOMPARE(child.seen.value(QStringLiteral("messages")), incomplete);
        } else {
            QVERIFY2(!reason.isEmpty(), "the load stopped without a reason");
        }
        const OrderFileCheck check = inspect(disk.path + QStringLiteral("/app.db"));
        QCOMPARE(check.integrity, QStringLiteral("ok"));
        QCOMPARE(brokenPictures(disk.path), QStringList());

        // Room again (the size limit ended with the child).
        QVERIFY(disk.grow(256 * 1024 * 1024));
        CounterFiles files(disk.path);
        auto client = signedIn(files);
        QVERIFY(client);
        QVERIFY(client->download());
        QCOMPARE(client->main.incompleteReason(), QString());
        QCOMPARE(client->rowCount("products"), m_cachedProducts);
        QCOMPARE(brokenPictures(disk.path), QStringList());
    }

    // The disk fills while orders are placed: the refused order is told and
    // leaves nothing behind, every saved order has all its lines, and once
    // there is room the same cart is saved.
    void fullDiskDuringOrders() {
        SmallDisk disk(cachedBytes() + 256 * 1024);
        QVERIFY(copyCached(disk.path));
        const qint64 before = inspect(disk.path + QStringLiteral("/app.db")).orders;
        ChildRun child;
        child.start(QStringList{QStringLiteral("order"), disk.path, m_backend.baseUrl().toString(), m_token} +
                    disk.limitArgument(QFileInfo(disk.path + QStringLiteral("/app.db")).size() + 64 * 1024));
        QVERIFY2(child.waitFor(QStringLiteral("waiting")), qPrintable(child.errors()));
        const QString refused = child.seen.value(QStringLiteral("refused"));
        QVERIFY2(refused.startsWith(QLatin1String("The order was not saved: ")), qPrintable(refused));
        const qint64 placed = child.seen.value(QStringLiteral("placed")).toLongLong();
        QVERIFY(placed > 0);
        // Room again (a bigger disk, or the child's size limit lifted): the same cart is saved.
        QVERIFY(disk.grow(64 * 1024 * 1024));
        child.process.write("go\n");
        QVERIFY(child.waitFor(QStringLiteral("after")));
        QCOMPARE(child.seen.value(QStringLiteral("after")), QStringLiteral("saved"));
        QVERIFY2(child.finish(), qPrintable(child.errors()));
        const OrderFileCheck check = inspect(disk.path + QStringLiteral("/app.db"));
        QCOMPARE(check.integrity, QStringLiteral("ok"));
        QCOMPARE(check.incomplete, qint64(0));
        QCOMPARE(check.orders, before + placed + 1);
    }

    // No secret service on the desktop bus: the sign-in still opens the
    // loading page, the cashier is told that neither the password nor the
    // sign-in is kept, and the next start asks to sign in again.
    void noSecretService() {
        QTemporaryDir folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
        ChildRun child;
        child.start({QStringLiteral("no-secret-service"), folder.path(), m_backend.baseUrl().toString(), m_token},
                    environment);
        QVERIFY2(child.finish(), qPrintable(child.errors()));
        QCOMPARE(child.seen.value(QStringLiteral("opened")), QStringLiteral("yes"));
        QCOMPARE(child.seen.value(QStringLiteral("page")), QStringLiteral("LoadingScreen"));
        const QString messages = child.seen.value(QStringLiteral("messages"));
        QVERIFY2(messages.contains(QLatin1String("The password could not be remembered: ")), qPrintable(messages));
        QVERIFY2(messages.contains(QLatin1String("You will need to sign in again after a restart: ")),
                 qPrintable(messages));
        QCOMPARE(child.seen.value(QStringLiteral("kept")), QStringLiteral("no"));
    }
};

int main(int argc, char **argv) {
    if (argc >= 6 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TstFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
