// Bills and history orders paged in from a real back-end (120 of each):
// first page, further pages at the end of the list, repeats, failures and a
// rejected session.

#include "../support/backend_process.h"
#include "../support/counter_client.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;

namespace {

const QString kBills = QStringLiteral("/api/v1/pos-system/customer/order/bills");
const QString kHistory = QStringLiteral("/api/v1/pos-system/customer/order/history-orders");

/// What the list screen does when its list is scrolled to the very end;
/// false when nothing is asked for.
bool scrollToEnd(CounterClient &client, OrderList list) {
    auto page = pageAtEnd(client.orders, list, client.context());
    if (!page)
        return false;
    blockOn(std::move(*page));
    return true;
}

} // namespace

class TstOrderPages : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;

    std::unique_ptr<CounterClient> signedIn(CounterFiles &files) {
        auto client = std::make_unique<CounterClient>(files, m_backend.baseUrl().toString());
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        return client;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void billsPageUntilTheTotal() {
        CounterFiles files;
        auto client = signedIn(files);
        const auto &bills = client->orders.bills();
        // Opening the screen.
        client->orders.clearBillsOffset();
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QCOMPARE(bills.items.size(), size_t(50));
        QCOMPARE(bills.totalSize, std::optional<qint64>(120));
        QCOMPARE(bills.offset, std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!bills.isLoading && !bills.isBottomLoading);

        QCOMPARE(bills.nextPageAtEnd(), std::optional<QString>(QStringLiteral("2")));
        auto page2 = pageAtEnd(client->orders, OrderList::Bills, client->context());
        QVERIFY(page2);
        QVERIFY(bills.isBottomLoading); // while page 2 is on its way
        QVERIFY(!pageAtEnd(client->orders, OrderList::Bills, client->context())); // nor asked for twice
        blockOn(std::move(*page2));
        QVERIFY(!bills.isBottomLoading);
        QCOMPARE(bills.items.size(), size_t(100));
        QCOMPARE(bills.offset, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(bills.nextPageAtEnd(), std::optional<QString>(QStringLiteral("3")));
        QVERIFY(scrollToEnd(*client, OrderList::Bills));
        QCOMPARE(bills.items.size(), size_t(120));
        QVERIFY(!scrollToEnd(*client, OrderList::Bills)); // the end: nothing more is asked
        QCOMPARE(m_backend.requestCount(kBills), qint64(3));

        // A repeated page is a no-op that clears the loaders.
        m_backend.clearState();
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QCOMPARE(m_backend.requestCount(kBills), qint64(0));
        QVERIFY(!bills.isLoading && !bills.isBottomLoading);
        QCOMPARE(bills.items.size(), size_t(120));

        // Re-opening starts over.
        client->orders.clearBillsOffset();
        QVERIFY(bills.items.empty());
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QCOMPARE(bills.items.size(), size_t(50));
    }

    void failedPageIsNotAskedAgainUntilTheScreenReopens() {
        CounterFiles files;
        auto client = signedIn(files);
        const auto &history = client->orders.historyOrders();
        client->orders.clearHistoryOrdersOffset();
        blockOn(client->orders.getAllHistoryOrders(client->context(), QStringLiteral("1")));
        QCOMPARE(history.items.size(), size_t(50));
        QVERIFY(history.items.front().orderAmount > 0);

        QVERIFY(m_backend.addFault({{"path", kHistory.toStdString()}, {"kind", "status"}, {"status", 422},
                                    {"message", "Server broke"}, {"times", 1}}));
        m_backend.clearState();
        QVERIFY(scrollToEnd(*client, OrderList::History));
        QCOMPARE(client->messenger.lastMessage(), QStringLiteral("Server broke"));
        QVERIFY(client->messenger.lastIsError());
        QVERIFY(!history.isBottomLoading);
        QCOMPARE(history.items.size(), size_t(50));
        // Scrolling again asks for the same page, which was asked for already.
        QVERIFY(scrollToEnd(*client, OrderList::History));
        QCOMPARE(m_backend.requestCount(kHistory), qint64(1));
        QVERIFY(!history.isBottomLoading);
        QCOMPARE(history.items.size(), size_t(50));

        client->orders.clearHistoryOrdersOffset();
        blockOn(client->orders.getAllHistoryOrders(client->context(), QStringLiteral("1")));
        QVERIFY(scrollToEnd(*client, OrderList::History));
        QCOMPARE(history.items.size(), size_t(100));
    }

    // A failed page keeps its error and its number until it is asked for
    // again; the retry asks for that page once more: page 1 from an empty
    // list, a later page after the rows already loaded.
    void failedPageKeepsItsErrorAndRetryAsksAgain_data() {
        QTest::addColumn<bool>("bills");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("fault");
        for (const bool bills : {true, false}) {
            const char *list = bills ? "bills" : "history";
            for (const char *fault : {"status"}) {
                QTest::addRow("%s, first page, %s", list, fault) << bills << QStringLiteral("1") << QString::fromLatin1(fault);
                QTest::addRow("%s, page 2, %s", list, fault) << bills << QStringLiteral("2") << QString::fromLatin1(fault);
            }
        }
    }
    void failedPageKeepsItsErrorAndRetryAsksAgain() {
        QFETCH(bool, bills);
        QFETCH(QString, page);
        QFETCH(QString, fault);
        CounterFiles files;
        auto client = signedIn(files);
        OrderProvider &orders = client->orders;
        const QString path = bills ? kBills : kHistory;
        const auto list = [&]() -> std::pair<size_t, std::pair<QString, std::optional<QString>>> {
            if (bills)
                return {orders.bills().items.size(), {orders.bills().error, orders.bills().failedOffset}};
            return {orders.historyOrders().items.size(), {orders.historyOrders().error, orders.historyOrders().failedOffset}};
        };
        const auto firstPage = [&] {
            if (bills) {
                orders.clearBillsOffset();
                blockOn(orders.getAllBills(client->context(), QStringLiteral("1")));
            } else {
                orders.clearHistoryOrdersOffset();
                blockOn(orders.getAllHistoryOrders(client->context(), QStringLiteral("1")));
            }
        };
        if (page != QLatin1String("1"))
            firstPage();
        QVERIFY(m_backend.addFault({{"path", path.toStdString()}, {"kind", fault.toStdString()}, {"status", 500},
                                    {"times", 1}}));
        m_backend.clearState();
        if (page == QLatin1String("1"))
            firstPage();
        else
            QVERIFY(bills ? scrollToEnd(*client, OrderList::Bills) : scrollToEnd(*client, OrderList::History));
        const size_t kept = page == QLatin1String("1") ? 0 : 50;
        QCOMPARE(list().first, kept);
        QVERIFY(!list().second.first.isEmpty());
        QCOMPARE(list().second.first, client->messenger.lastMessage());
        QCOMPARE(list().second.second, std::optional<QString>(page));
        QVERIFY(!orders.isBillsLoading() && !orders.isBillsBottomLoading());
        QVERIFY(!orders.isHistoryOrdersLoading() && !orders.isHistoryOrdersBottomLoading());

        blockOn(bills ? orders.retryBills(client->context()) : orders.retryHistoryOrders(client->context()));
        QCOMPARE(m_backend.requestCount(path), qint64(2)); // the failed request, then the retry
        QCOMPARE(list().first, kept + 50);
        QCOMPARE(list().second.first, QString());
        QCOMPARE(list().second.second, std::nullopt);
        // Nothing failed: a retry asks for nothing.
        blockOn(bills ? orders.retryBills(client->context()) : orders.retryHistoryOrders(client->context()));
        QCOMPARE(m_backend.requestCount(path), qint64(2));
    }

    void rejectedSessionDuringPagingSignsOutAndCloses() {
        CounterFiles files;
        auto client = signedIn(files);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        client->navigator.push(QStringLiteral("OrderDetailsScreen"));
        client->orders.clearBillsOffset();
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QVERIFY(m_backend.addFault({{"path", kBills.toStdString()}, {"kind", "unauthenticated"}}));
        QVERIFY(scrollToEnd(*client, OrderList::Bills));
        QVERIFY(!client->prefs->containsKey("token"));
        QCOMPARE(client->navigator.routes(), QStringList{QStringLiteral("DashboardScreen")});
        QCOMPARE(client->messenger.lastMessage(), QStringLiteral("Unauthenticated."));
    }

    void nextPageRules_data() {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<std::optional<qint64>>("total");
        QTest::addColumn<std::optional<QString>>("offset");
        QTest::addColumn<bool>("bottomLoading");
        QTest::addColumn<std::optional<QString>>("next");
        const std::optional<QString> none;
        QTest::newRow("after page 1") << 50 << std::optional<qint64>(120) << std::optional<QString>(QStringLiteral("1"))
                                      << false << std::optional<QString>(QStringLiteral("2"));
        QTest::newRow("absent offset asks page 2")
            << 50 << std::optional<qint64>(120) << none << false << std::optional<QString>(QStringLiteral("2"));
        QTest::newRow("offset not a number") << 50 << std::optional<qint64>(120)
                                             << std::optional<QString>(QStringLiteral("x")) << false
                                             << std::optional<QString>(QStringLiteral("2"));
        QTest::newRow("bottom loader shown") << 50 << std::optional<qint64>(120)
                                             << std::optional<QString>(QStringLiteral("1")) << true << none;
        QTest::newRow("total reached") << 120 << std::optional<qint64>(120)
                                       << std::optional<QString>(QStringLiteral("3")) << false << none;
        QTest::newRow("absent total stops after page 1")
            << 50 << std::optional<qint64>() << std::optional<QString>(QStringLiteral("1")) << false << none;
    }
    void nextPageRules() {
        QFETCH(int, loaded);
        QFETCH(std::optional<qint64>, total);
        QFETCH(std::optional<QString>, offset);
        QFETCH(bool, bottomLoading);
        QFETCH(std::optional<QString>, next);
        PagedList<BillModel> list;
        list.items.resize(size_t(loaded));
        list.totalSize = total;
        list.offset = offset;
        list.isBottomLoading = bottomLoading;
        QCOMPARE(list.nextPageAtEnd(), next);
    }
};

QTEST_GUILESS_MAIN(TstOrderPages)
#include "tst_order_pages.moc"
