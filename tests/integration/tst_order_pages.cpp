// Bills and history orders paged in from a real back-end (120 of each):
// first page, further pages at the end of the list, repeats, failures and a
// rejected session; the bills and history pages print and open the row tapped.

#include "platform/online_status.h"
#include "../support/leak_check.h"
#include "../support/backend_process.h"
#include "../support/counter_client.h"
#include "../support/language_table.h"

#include "order_details.h"
#include "order_lists.h"
#include "print_service.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;

namespace {

// Faults are aimed at these paths and requests are counted under them, so both have to name the
// endpoint the provider really calls.
const QString kBills = QStringLiteral("/api/v1/pos-system/customer/order/bills");
const QString kHistory = QStringLiteral("/api/v1/pos-system/customer/order/history-orders");

/// What the list screen does when its list is scrolled to the very end;
/// false when nothing is asked for.
bool scrollToEnd(CounterClient &client, OrderList list) {
    // pageAtEnd hands back a task when there is a page to ask for and nothing otherwise. A true
    // result therefore means a task was run to its end, not that a request went out or succeeded.
    auto page = pageAtEnd(client.orders, list, client.context());
    if (!page)
        return false;
    // The task cannot be copied, so it is moved out of the optional before blockOn waits for it.
    blockOn(std::move(*page));
    return true;
}

/// Keeps the receipts it is given instead of printing them.
class RecordingPrintService final : public PrintService {
public:
    // Receipts in the order they were laid out, one entry per print. The tests watch its size to
    // tell that a print has happened.
    QList<QByteArray> documents;

    [[nodiscard]] QStringList printerNames() const override { return {QStringLiteral("Counter")}; }
    // Runs the page's own layout callback on A4 portrait without margins, keeps the bytes and
    // reports success, so the caller goes through its normal printed path with no printer
    // involved.
    [[nodiscard]] QCoro::Task<PrintResult> layoutPdf(QString, Layout layout) override {
        documents << layout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        co_return PrintResult{PrintResult::Outcome::Printed, QStringLiteral("Counter"), {}};
    }
};

/// The order id a receipt prints ("Order ID: #42" gives 42), read with poppler's pdftotext.
qint64 printedOrderId(const QByteArray &pdf) {
    // Holds the PDF for pdftotext and is deleted with it when the function returns, on the failing
    // paths too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
    QFile file(path);
    // A short write counts as a failure. All failures here give -1, which cannot pass for a match
    // because the callers first check that the expected id is above zero.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return -1;
    // Closing flushes the buffered bytes, otherwise pdftotext could read a cut-off file.
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so a missing tool ends in -1 as well.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    const auto match = QRegularExpression(QStringLiteral("Order ID:\\s*#(\\d+)"))
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

// One back-end process and one token serve all the tests, while each test that talks to the
// back-end builds its own files and client. What a test leaves in the back-end therefore carries
// over: cleanup removes the faults, but request counts run on until a test calls clearState.
class TstOrderPages : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;

    // Signs in without the login page. The token goes into the preferences, where a rejected
    // session has to remove it, and into the API header, which authorises the requests. Callers
    // declare the files before the client, so the client is destroyed first.
    std::unique_ptr<CounterClient> signedIn(CounterFiles &files) {
        auto client = std::make_unique<CounterClient>(files, m_backend.baseUrl().toString());
        client->prefs->setString("token", m_token);
        client->api->updateHeader(m_token);
        return client;
    }

private slots:
    void initTestCase() {
        // Sends the standard paths to Qt's test locations, so this comes before anything that may
        // look one up.
        QStandardPaths::setTestModeEnabled(true);
        test::installLanguage();
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    // Qt runs this after each test function and data row, passed or failed. The rejected-session
    // test relies on it, as its fault has no "times" limit.
    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void billsPageUntilTheTotal() {
        CounterFiles files;
        auto client = signedIn(files);
        // A reference to the provider's own list, so the checks below see each page, clear and
        // loader change without fetching it again.
        const auto &bills = client->orders.bills();
        BillListModel cards(&client->orders); // the screen's cards follow every page
        // Checks the model's signals and indexes against its rows on each change and reports a
        // breach as a test failure.
        QAbstractItemModelTester cardsTester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Opening the screen.
        client->orders.clearBillsOffset();
        // Offsets are page numbers sent as text: "1" stands for the first 50 rows, not for a row
        // to start from.
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QCOMPARE(bills.items.size(), size_t(50));
        QCOMPARE(cards.rowCount(), 50);
        QCOMPARE(bills.totalSize, std::optional<qint64>(120));
        QCOMPARE(bills.offset, std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!bills.isLoading && !bills.isBottomLoading);
        // Further pages come in as rows added at the end.
        QSignalSpy inserted(&cards, &QAbstractItemModel::rowsInserted);
        // Both spies start after page 1, so they record just what the further pages do to the
        // rows.
        QSignalSpy resets(&cards, &QAbstractItemModel::modelReset);

        QCOMPARE(bills.nextPageAtEnd(), std::optional<QString>(QStringLiteral("2")));
        // The task is kept instead of awaited at once, so the state in between can be checked: the
        // bottom loader is already on when pageAtEnd returns, and that is what turns the second
        // call away.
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
        QCOMPARE(cards.rowCount(), 120);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 2);
        // The signal carries parent, first row and last row. Page 2 adds rows 50 to 99 and page 3
        // the remaining 20 of 120, rows 100 to 119.
        QCOMPARE(inserted.at(0).at(1).toInt(), 50);
        QCOMPARE(inserted.at(0).at(2).toInt(), 99);
        QCOMPARE(inserted.at(1).at(1).toInt(), 100);
        QCOMPARE(inserted.at(1).at(2).toInt(), 119);
        QVERIFY(!scrollToEnd(*client, OrderList::Bills)); // the end: nothing more is asked
        // Pages 1, 2 and 3; the two calls that were turned away sent nothing. No clearState comes
        // before this count, so it relies on no earlier test having asked for bills. Qt runs the
        // tests in the order they are declared.
        QCOMPARE(m_backend.requestCount(kBills), qint64(3));

        // A repeated page is a no-op that clears the loaders.
        m_backend.clearState();
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        // clearState set the count back to zero, so 0 shows that the repeat was answered without a
        // request.
        QCOMPARE(m_backend.requestCount(kBills), qint64(0));
        QVERIFY(!bills.isLoading && !bills.isBottomLoading);
        QCOMPARE(bills.items.size(), size_t(120));

        // Re-opening starts over.
        client->orders.clearBillsOffset();
        QVERIFY(bills.items.empty());
        QCOMPARE(cards.rowCount(), 0);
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

        // With "times" at 1 the fault hits one answer, which leaves page 2 free to load after the
        // screen is opened again.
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
        // Still 1 although scrollToEnd returned true: page 2 was offered again, but the provider
        // sent no second request for it.
        QCOMPARE(m_backend.requestCount(kHistory), qint64(1));
        QVERIFY(!history.isBottomLoading);
        QCOMPARE(history.items.size(), size_t(50));

        // Clearing also forgets which pages were asked for, so page 2 goes out again and the list
        // grows from 50 to 100.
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
        // Two lists by two pages by one kind of fault make four rows. The fault string is passed
        // on as the "kind" the back-end is given, so a further kind is one more entry in the inner
        // list.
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
        // Reads the chosen list afresh on each call: first is the number of rows, second.first the
        // error, second.second the page that failed.
        const auto list = [&]() -> std::pair<size_t, std::pair<QString, std::optional<QString>>> {
            if (bills)
                return {orders.bills().items.size(), {orders.bills().error, orders.bills().failedOffset}};
            return {orders.historyOrders().items.size(), {orders.historyOrders().error, orders.historyOrders().failedOffset}};
        };
        // Clears before asking, because a page 1 that was already asked for would be skipped as a
        // repeat.
        const auto firstPage = [&] {
            if (bills) {
                orders.clearBillsOffset();
                blockOn(orders.getAllBills(client->context(), QStringLiteral("1")));
            } else {
                orders.clearHistoryOrdersOffset();
                blockOn(orders.getAllHistoryOrders(client->context(), QStringLiteral("1")));
            }
        };
        // For a later page, page 1 has to be in before the fault is set, or the single fault would
        // be spent on page 1.
        if (page != QLatin1String("1"))
            firstPage();
        QVERIFY(m_backend.addFault({{"path", path.toStdString()}, {"kind", fault.toStdString()}, {"status", 500},
                                    {"times", 1}}));
        m_backend.clearState();
        if (page == QLatin1String("1"))
            firstPage();
        else
            QVERIFY(bills ? scrollToEnd(*client, OrderList::Bills) : scrollToEnd(*client, OrderList::History));
        // Rows that must survive the failure: none when page 1 fails, the 50 of page 1 when page 2
        // fails.
        const size_t kept = page == QLatin1String("1") ? 0 : 50;
        QCOMPARE(list().first, kept);
        QVERIFY(!list().second.first.isEmpty());
        QCOMPARE(list().second.first, client->messenger.lastMessage());
        QCOMPARE(list().second.second, std::optional<QString>(page));
        // The loaders of both lists are checked, so a failure in one list may not leave the other
        // one loading either.
        QVERIFY(!orders.isBillsLoading() && !orders.isBillsBottomLoading());
        QVERIFY(!orders.isHistoryOrdersLoading() && !orders.isHistoryOrdersBottomLoading());

        blockOn(bills ? orders.retryBills(client->context()) : orders.retryHistoryOrders(client->context()));
        QCOMPARE(m_backend.requestCount(path), qint64(2)); // the failed request, then the retry
        // The fault is used up, so the retry brings its 50 rows: 0 + 50 for page 1, 50 + 50 for
        // page 2.
        QCOMPARE(list().first, kept + 50);
        QCOMPARE(list().second.first, QString());
        // The successful retry clears the failed page, and with none recorded the next retry has
        // nothing to ask for.
        QCOMPARE(list().second.second, std::nullopt);
        // Nothing failed: a retry asks for nothing.
        blockOn(bills ? orders.retryBills(client->context()) : orders.retryHistoryOrders(client->context()));
        QCOMPARE(m_backend.requestCount(path), qint64(2));
    }

    void rejectedSessionDuringPagingSignsOutAndCloses() {
        CounterFiles files;
        auto client = signedIn(files);
        client->navigator.setHome(QStringLiteral("DashboardScreen"));
        // Two screens are open, so a route list of LoginScreen alone shows that both were closed.
        client->navigator.push(QStringLiteral("OrderDetailsScreen"));
        client->orders.clearBillsOffset();
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QVERIFY(m_backend.addFault({{"path", kBills.toStdString()}, {"kind", "unauthenticated"}}));
        // Records all messages, because a later one replaces the paging notice in lastMessage.
        QSignalSpy shown(&client->messenger, &Messenger::messageShown);
        QVERIFY(scrollToEnd(*client, OrderList::Bills));
        QVERIFY(!client->prefs->containsKey("token"));
        QCOMPARE(client->navigator.routes(), QStringList{QStringLiteral("LoginScreen")});
        // The paging notice says what the server said; the root then says the sign-in ended.
        QStringList messages;
        for (const QList<QVariant> &message : shown)
            messages << message.at(0).toString();
        QVERIFY2(messages.contains(QStringLiteral("Unauthenticated.")), qPrintable(messages.join(u'|')));
        // Polled, since this message may arrive through the event loop after the paging call has
        // returned.
        QTRY_VERIFY2(client->messenger.lastMessage() == getTranslated(QStringLiteral("sign_in_ended")),
                     qPrintable(client->messenger.lastMessage()));
    }

    // A tapped bill card prints that bill, whichever row it is and however
    // many pages were loaded since.
    void printedBillIsTheTappedRow() {
        // Stops here with a clear reason when the tool is missing, instead of failing later on an
        // id of -1.
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
        CounterFiles files;
        auto client = signedIn(files);
        FakeConnectivity connectivity;
        OnlineStatus status(connectivity);
        OrderListController page(&client->orders, &status, client->context());
        page.setList(OrderListController::Bills);
        // Shared with the page, so the test can still read the receipts after handing the service
        // over.
        auto printer = std::make_shared<RecordingPrintService>();
        page.setPrintService(printer);
        // Refers to the vector, not to an element, so it stays valid when the next page makes the
        // vector grow.
        const auto &bills = client->orders.bills().items;
        client->orders.clearBillsOffset();
        blockOn(client->orders.getAllBills(client->context(), QStringLiteral("1")));
        QCOMPARE(bills.size(), size_t(50));

        const auto printedFor = [&](int row) {
            const qsizetype before = printer->documents.size();
            page.printBill(row);
            // printBill returns no result to wait for, so a new document is the sign that it is
            // done. A timeout gives -2, which tells "nothing printed" from the -1 of an unreadable
            // receipt.
            if (!QTest::qWaitFor([&] { return printer->documents.size() > before; }))
                return qint64(-2);
            return printedOrderId(printer->documents.constLast());
        };
        // Out of order on purpose: printing the first row, or the row of the previous tap, would
        // give the wrong id.
        for (const int row : {2, 0, 1}) {
            const qint64 id = bills[size_t(row)].orderId.value_or(-1);
            QVERIFY(id > 0);
            QCOMPARE(printedFor(row), id);
        }
        // If two of these rows shared an id, the matches above would prove nothing.
        QVERIFY(bills[0].orderId != bills[1].orderId && bills[1].orderId != bills[2].orderId &&
                bills[0].orderId != bills[2].orderId);
        // After the next page, rows of both pages.
        QVERIFY(scrollToEnd(*client, OrderList::Bills));
        QCOMPARE(bills.size(), size_t(100));
        // Row 73 came with page 2 (rows 50 to 99); row 2 is from page 1 and must still print its
        // own bill after the list has grown.
        for (const int row : {73, 2}) {
            const qint64 id = bills[size_t(row)].orderId.value_or(-1);
            QVERIFY(id > 0);
            QCOMPARE(printedFor(row), id);
        }
        // A row that is not there prints nothing.
        page.printBill(100);
        page.printBill(-1);
        // Gives a wrongly started print the chance to run before the count. Rows run from 0 to 99,
        // so 100 is one past the end, and 5 is the three prints before paging plus the two after.
        QCoreApplication::processEvents();
        QCOMPARE(printer->documents.size(), 5);
    }

    // A tapped history card opens that order's details page with its lines.
    void openedOrderIsTheTappedRow() {
        CounterFiles files;
        auto client = signedIn(files);
        FakeConnectivity connectivity;
        OnlineStatus status(connectivity);
        OrderListController page(&client->orders, &status, client->context());
        page.setList(OrderListController::History);
        HistoryListModel cards(&client->orders, &client->config);
        QAbstractItemModelTester cardsTester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto &orders = client->orders.historyOrders().items;
        client->orders.clearHistoryOrdersOffset();
        blockOn(client->orders.getAllHistoryOrders(client->context(), QStringLiteral("1")));
        QCOMPARE(orders.size(), size_t(50));
        QVERIFY(scrollToEnd(*client, OrderList::History));
        QCOMPARE(orders.size(), size_t(100));
        QCOMPARE(cards.rowCount(), 100);

        QSignalSpy pushed(&client->navigator, &Navigator::pushed);
        for (const int row : {2, 0, 1, 73}) {
            // A reference into the vector, valid here because no page is loaded inside the loop.
            const OrderModel &tapped = orders[size_t(row)];
            QVERIFY(tapped.id.has_value());
            page.openOrder(row);
            // Checked without waiting: openOrder has to push the details page before it returns.
            QCOMPARE(pushed.size(), 1);
            QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("OrderDetailsScreen"));
            const auto opened = pushed.at(0).at(1).toMap().value(QStringLiteral("order")).value<OrderDetailsInput>();
            QCOMPARE(opened.order.id, tapped.id);
            QCOMPARE(opened.order, tapped);
            // An order without details must open with an empty list of lines.
            QCOMPARE(opened.lines, tapped.details.value_or(std::vector<OrderDetailsModel>{}));
            // Emptied so that the next row again finds exactly one push, at index 0.
            pushed.clear();
        }
        QVERIFY(orders[0].id != orders[1].id && orders[1].id != orders[2].id && orders[0].id != orders[2].id);
        page.openOrder(100);
        QCOMPARE(pushed.size(), 0);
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
        // An absent offset counts as page 1, so the next page is 1 + 1 = 2. The row below expects
        // the same for text that is not a number.
        QTest::newRow("absent offset asks page 2")
            << 50 << std::optional<qint64>(120) << none << false << std::optional<QString>(QStringLiteral("2"));
        QTest::newRow("offset not a number") << 50 << std::optional<qint64>(120)
                                             << std::optional<QString>(QStringLiteral("x")) << false
                                             << std::optional<QString>(QStringLiteral("2"));
        // 70 of the 120 rows are still to come, yet a page on its way holds back the next one.
        QTest::newRow("bottom loader shown") << 50 << std::optional<qint64>(120)
                                             << std::optional<QString>(QStringLiteral("1")) << true << none;
        QTest::newRow("total reached") << 120 << std::optional<qint64>(120)
                                       << std::optional<QString>(QStringLiteral("3")) << false << none;
        // Without a total there is no telling whether more rows exist, so paging ends instead of
        // asking on.
        QTest::newRow("absent total stops after page 1")
            << 50 << std::optional<qint64>() << std::optional<QString>(QStringLiteral("1")) << false << none;
    }
    void nextPageRules() {
        QFETCH(int, loaded);
        QFETCH(std::optional<qint64>, total);
        QFETCH(std::optional<QString>, offset);
        QFETCH(bool, bottomLoading);
        QFETCH(std::optional<QString>, next);
        // The rule is worked out from the list's own fields, so no client or request is needed.
        // The items are default-made bills, as their number is what counts.
        PagedList<BillModel> list;
        list.items.resize(size_t(loaded));
        list.totalSize = total;
        list.offset = offset;
        list.isBottomLoading = bottomLoading;
        QCOMPARE(list.nextPageAtEnd(), next);
    }
};

// Receipts are laid out with fonts: a GUI application.
BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstOrderPages)
#include "tst_order_pages.moc"
