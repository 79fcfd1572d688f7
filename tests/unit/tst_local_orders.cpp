// OrderProvider's reads of the orders placed at this counter, the purge of
// synced orders of earlier days, and the today's orders list opening the
// order tapped.
#include "order_details.h"
#include "today_orders.h"

#include "data/model/cart_model.h"
#include "data/model/order_model.h"
#include "navigation/navigator.h"
#include "provider/order_provider.h"
#include "sql/database_helper.h"
#include "sql/sqlite_connection.h"
#include "utill/block_on.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

// A fixed day keeps the tests independent of the clock: orders of 1 March are old, orders of 2
// March are today's.
const QDate kToday(2025, 3, 2);
// Must match the variants that Counter::place gives its lines. It is compared as text, so the
// order of the keys counts as well.
const char *const kSelection =
    R"([{"attribute_name":"Size","selected_variants":[{"variant":"Large","additional_price":1.5}]}])";

// One till with a database file of its own. The order of the members matters: they are destroyed
// from the last to the first, so the provider goes before the database it refers to, and the
// database before the directory that holds its file.
struct Counter {
    QTemporaryDir dir;
    std::unique_ptr<DatabaseHelper> db =
        std::make_unique<DatabaseHelper>(dir.filePath(QStringLiteral("app.db")));
    QDate today = kToday;
    // The day is asked for through the lambda, so a test can move to another day by setting
    // `today`. The lambda holds `this`, so a Counter must stay where it was made.
    OrderProvider orders{*db, [this] {
                             return today;
                         }};

    // Places an order at `date` with one line per quantity; `synced` stands for
    // the outside step that marks orders as having reached the server.
    qint64 place(const QString &date, const std::vector<qint64> &quantities, bool synced = false) {
        // The lines differ in nothing but their quantity, so tests tell them apart by it. {1, 2}
        // stores one order with two lines of product 7.
        OrderModel order;
        order.orderAmount = 10;
        order.orderDate = date;
        std::vector<CartModel> lines;
        for (const qint64 quantity : quantities) {
            CartModel line;
            line.productId = QStringLiteral("7");
            line.quantity = quantity;
            line.product.id = 7;
            line.product.categoryIds = {3, 7};
            line.variants = {{QStringLiteral("Size"), {{QStringLiteral("Large"), 1.5}}}};
            lines.push_back(line);
        }
        const qint64 id = blockOn(db->insertOrder(order, lines));
        if (synced)
            blockOn(db->execute("UPDATE orders SET is_synced = 1 WHERE id = ?", {id}));
        return id;
    }

    // Gives the first column of the first row as a number. The query must return a row with a
    // number there, as a count(*) does even on an empty table.
    qint64 stored(const std::string &sql, SqlArgs args = {}) {
        return blockOn(db->select(sql, std::move(args))).at(0).begin().value().get<qint64>();
    }
};

// Keeps the order of the list, so comparing the result checks the sorting too. An order without an
// id shows as -1, which matches no stored order.
QList<qint64> ids(const std::vector<OrderModel> &list) {
    QList<qint64> out;
    for (const auto &order : list)
        out << order.id.value_or(-1);
    return out;
}

// Gives one entry per line, not per order: an order with two lines appears twice, so a missing or
// doubled line changes the result.
QList<qint64> orderIds(const std::vector<OrderDetailsModel> &list) {
    QList<qint64> out;
    for (const auto &line : list)
        out << line.orderId.value_or(-1);
    return out;
}

/// The outcome of an order written in the background.
struct Written {
    // Turns true on success and on failure alike. Which of the two it was shows in `failure`,
    // which stays empty when the order was stored.
    bool done = false;
    qint64 id = 0;
    QString failure;
};

// Turns the outcome into plain fields that a test can poll while the event loop runs. The order
// and its lines are taken by value, so they live as long as the coroutine; `db` and `out` are
// references and must outlive it.
QCoro::Task<void> write(DatabaseHelper &db, OrderModel order, std::vector<CartModel> lines, Written &out) {
    try {
        out.id = co_await db.insertOrder(std::move(order), std::move(lines));
    } catch (const std::exception &e) {
        out.failure = QString::fromUtf8(e.what());
    }
    // Set last, so whoever sees it true finds `id` or `failure` already filled in.
    out.done = true;
}

} // namespace

// Each test makes its own Counter and so starts from a fresh file; no state passes from one test
// to the next. blockOn runs a coroutine to its end, so the steps of a test follow one another
// unless the test starts a task without it.
class TstLocalOrders final : public QObject {
    Q_OBJECT
private slots:
    void emptyFileGivesEmptyLists() {
        Counter counter;
        QSignalSpy changed(&counter.orders, &OrderProvider::changed);
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        QVERIFY(counter.orders.orderList().empty());
        QVERIFY(counter.orders.unsentOrderList().empty());
        QVERIFY(counter.orders.orderDetailsList().empty());
        QVERIFY(counter.orders.unsentOrderDetailsList().empty());
        // Reading an empty file changes no list, and no signal may claim that one did.
        QCOMPARE(changed.count(), 0);
    }

    void purgeAroundMidnight() {
        Counter counter;
        // The times lie one second apart on either side of midnight. With one synced and one
        // unsent order on each day, just one of the four meets both conditions of the purge:
        // synced and of an earlier day.
        const qint64 oldSynced = counter.place(QStringLiteral("2025-03-01 23:59:59"), {1, 2}, true);
        const qint64 oldUnsent = counter.place(QStringLiteral("2025-03-01 23:59:59"), {1});
        const qint64 todaySynced = counter.place(QStringLiteral("2025-03-02 00:00:00"), {3}, true);
        const qint64 todayUnsent = counter.place(QStringLiteral("2025-03-02 08:30:00"), {4});

        blockOn(counter.orders.fetchAllOrdersAndDetails());
        // The lists were read before the purge.
        QCOMPARE(ids(counter.orders.orderList()),
                 (QList<qint64>{oldSynced, oldUnsent, todaySynced, todayUnsent}));
        QCOMPARE(ids(counter.orders.unsentOrderList()), (QList<qint64>{oldUnsent, todayUnsent}));
        QCOMPARE(orderIds(counter.orders.orderDetailsList()),
                 (QList<qint64>{oldSynced, oldSynced, oldUnsent, todaySynced, todayUnsent}));
        QCOMPARE(orderIds(counter.orders.unsentOrderDetailsList()), (QList<qint64>{oldUnsent, todayUnsent}));

        // The synced order of yesterday is gone with its lines; the others stay.
        const auto left = blockOn(counter.db->select("SELECT id FROM orders"));
        QCOMPARE(left.size(), size_t(3));
        QCOMPARE((QList<qint64>{left[0]["id"].get<qint64>(), left[1]["id"].get<qint64>(),
                                left[2]["id"].get<qint64>()}),
                 (QList<qint64>{oldUnsent, todaySynced, todayUnsent}));
        QCOMPARE(counter.stored("SELECT count(*) FROM order_details WHERE order_id = ?", {oldSynced}), 0);
        // Five lines were placed, and the purged order owned two of them. Counting the whole table
        // also shows that no line of another order went along.
        QCOMPARE(counter.stored("SELECT count(*) FROM order_details"), 3);
    }

    void linesReadBackAsRecords() {
        Counter counter;
        counter.place(QStringLiteral("2025-03-02 09:00:00"), {2});
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        const OrderDetailsModel &line = counter.orders.orderDetailsList().at(0);
        // The cart line held the product id as the text "7"; it must come back as a number.
        QCOMPARE(line.productId, std::optional<qint64>(7));
        QCOMPARE(line.quantity, std::optional<qint64>(2));
        QVERIFY(line.productDetails);
        QCOMPARE(line.productDetails->categoryIds, (std::vector<qint64>{3, 7}));
        QCOMPARE(line.variants->dump(), std::string(kSelection));
        QCOMPARE(counter.orders.orderList().at(0).isSynced, 0);
    }

    void unsentLinesStayWhenNothingIsUnsent() {
        Counter counter;
        // Dated today, so the purge leaves the order in the file after it is marked synced below.
        const qint64 id = counter.place(QStringLiteral("2025-03-02 09:00:00"), {1, 1});
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        QCOMPARE(counter.orders.unsentOrderDetailsList().size(), size_t(2));

        blockOn(counter.db->execute("UPDATE orders SET is_synced = 1 WHERE id = ?", {id}));
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        QVERIFY(counter.orders.unsentOrderList().empty());
        // No line query ran for an empty unsent list: the previous lines are kept.
        QCOMPARE(orderIds(counter.orders.unsentOrderDetailsList()), (QList<qint64>{id, id}));
    }

    void manyUnsentOrdersKeepTheirLinesInTableOrder() {
        Counter counter;
        std::vector<QCoro::Task<qint64>> placed;
        for (int i = 0; i < 1200; ++i) {
            OrderModel order;
            order.orderDate = QStringLiteral("2025-03-02 09:00:00");
            CartModel line;
            // The product id records the place in the sequence. The dates are all the same and
            // cannot sort the lines, so line i must be product i.
            line.productId = QString::number(i);
            // The tasks are collected first and awaited afterwards, so many inserts are under way
            // together and must still be stored in the order they were asked for.
            placed.push_back(counter.db->insertOrder(order, {line}));
        }
        for (auto &task : placed)
            blockOn(std::move(task));
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        const auto &lines = counter.orders.unsentOrderDetailsList();
        QCOMPARE(lines.size(), size_t(1200));
        for (size_t i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i].productId, std::optional<qint64>(qint64(i)));
    }

    // After the first read only what was added is read again; a change in
    // place, here or from another program, reads everything again. Either way
    // the lists are what a first read of the file gives.
    void readsFollowEveryChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("wholeRead");
        QTest::newRow("a sale") << "sale" << false;
        // Two reads follow the first one here. The expected total of 2 therefore allows exactly
        // one of them to be a whole read; the other has to get by without.
        QTest::newRow("a sale after nothing was unsent") << "sale after synced" << true;
        QTest::newRow("an order marked synced") << "synced" << true;
        QTest::newRow("an order replaced in place") << "replaced" << true;
        QTest::newRow("every line deleted at once") << "lines emptied" << true;
        QTest::newRow("a sale written by another program") << "other program" << true;
        QTest::newRow("nothing") << "nothing" << false;
    }
    void readsFollowEveryChange() {
        QFETCH(QString, change);
        QFETCH(bool, wholeRead);
        Counter counter;
        // Starts with an order of today with two lines and an unsent one of yesterday, which the
        // purge keeps unless the row marks it synced.
        const qint64 first = counter.place(QStringLiteral("2025-03-02 09:00:00"), {1, 2});
        counter.place(QStringLiteral("2025-03-01 10:00:00"), {3});
        if (change == QLatin1String("sale after synced"))
            blockOn(counter.db->execute("UPDATE orders SET is_synced = 1"));
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        QCOMPARE(counter.orders.wholeReadCount(), 1);

        if (change == QLatin1String("sale")) {
            counter.place(QStringLiteral("2025-03-02 11:00:00"), {4, 5});
        } else if (change == QLatin1String("sale after synced")) {
            // The synced order of yesterday went with the purge; this read
            // finds the file as the purge left it, then a new sale.
            blockOn(counter.orders.fetchAllOrdersAndDetails());
            counter.place(QStringLiteral("2025-03-02 11:00:00"), {6});
        } else if (change == QLatin1String("synced")) {
            blockOn(counter.db->execute("UPDATE orders SET is_synced = 1 WHERE id = ?", {first}));
        } else if (change == QLatin1String("replaced")) {
            // The row goes back under the same id with another customer name. Neither the number
            // of rows nor the highest id moves, so a check that looked at those alone would miss
            // the change.
            SqlRow row = blockOn(counter.db->select("SELECT * FROM orders WHERE id = ?", {first})).at(0);
            row["customer_name"] = "Ann";
            blockOn(counter.db->insertRow("orders", row, true));
        } else if (change == QLatin1String("lines emptied")) {
            blockOn(counter.db->execute("DELETE FROM order_details"));
        } else if (change == QLatin1String("other program")) {
            // A second connection to the same file stands for the other program. Its writes do not
            // pass through counter.db, so the provider has to notice them from the file. The
            // timeout lets it wait up to 5 seconds for a lock instead of failing at once.
            SqliteConnection other(counter.db->filePath().toStdString());
            other.exec("PRAGMA busy_timeout=5000");
            const qint64 id = other.insert("INSERT INTO orders (order_amount, order_date, is_synced) "
                                           "VALUES (5, '2025-03-02 12:00:00', 0)");
            other.execute("INSERT INTO order_details (order_id, quantity) VALUES (?, 7)", {id});
        }
        blockOn(counter.orders.fetchAllOrdersAndDetails());
        // The count includes the first read: 1 means that nothing was read whole since, 2 that one
        // whole read followed.
        QCOMPARE(counter.orders.wholeReadCount(), wholeRead ? 2 : 1);

        // This provider has read nothing before, so its lists come from the file alone and serve
        // as the measure for the ones kept up to date.
        OrderProvider fresh(*counter.db, [] {
            return kToday;
        });
        blockOn(fresh.fetchAllOrdersAndDetails());
        QCOMPARE(ids(counter.orders.orderList()), ids(fresh.orderList()));
        QCOMPARE(ids(counter.orders.unsentOrderList()), ids(fresh.unsentOrderList()));
        QCOMPARE(orderIds(counter.orders.orderDetailsList()), orderIds(fresh.orderDetailsList()));
        QCOMPARE(orderIds(counter.orders.unsentOrderDetailsList()), orderIds(fresh.unsentOrderDetailsList()));
        // The ids are the same before and after an order is marked synced or replaced, so these
        // two fields are what shows a stale row in those cases.
        for (size_t i = 0; i < fresh.orderList().size(); ++i) {
            QCOMPARE(counter.orders.orderList()[i].isSynced, fresh.orderList()[i].isSynced);
            QCOMPARE(counter.orders.orderList()[i].customerName, fresh.orderList()[i].customerName);
        }
    }

    // A year of sales: the day's orders and an order's lines are found
    // through their indexes, not by reading every row.
    void dayAndLinesAreLookedUpByIndex_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("index");
        QTest::newRow("today's orders") << QByteArray("SELECT * FROM orders WHERE DATE(order_date) = '2025-03-02'")
                                        << QByteArray("orders_by_day");
        // The same day condition with a table alias, a lower-case function name and a second
        // condition. None of these may keep SQLite from using the index.
        QTest::newRow("the day report's orders")
            << QByteArray("SELECT o.id FROM orders o WHERE date(o.order_date) = '2025-03-02' AND o.id > 0")
            << QByteArray("orders_by_day");
        QTest::newRow("an order's lines") << QByteArray("SELECT * FROM order_details WHERE order_id IN (1, 2)")
                                          << QByteArray("order_details_by_order");
    }
    void dayAndLinesAreLookedUpByIndex() {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, index);
        Counter counter;
        counter.place(QStringLiteral("2025-03-02 09:00:00"), {1});
        // EXPLAIN QUERY PLAN returns the steps SQLite would take without running the query. The
        // "detail" text of a step names the index it uses, so one stored order is enough here.
        const auto plan = blockOn(counter.db->select("EXPLAIN QUERY PLAN " + query.toStdString()));
        QString steps;
        for (const SqlRow &step : plan)
            steps += QString::fromStdString(step.value("detail", std::string())) + QLatin1Char('\n');
        QVERIFY2(steps.contains(QLatin1String(index)), qPrintable(steps));
    }

    void todayStartsAtMidnight_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<int>>("listed");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("just after midnight") << kToday << QList<int>{1, 2} << QList<int>{1, 1, 2};
        QTest::newRow("the day before") << kToday.addDays(-1) << QList<int>{0} << QList<int>{0};
        QTest::newRow("a day without orders") << kToday.addDays(5) << QList<int>{} << QList<int>{};
    }
    void todayStartsAtMidnight() {
        QFETCH(QDate, today);
        QFETCH(QList<int>, listed);
        QFETCH(QList<int>, lines);
        Counter counter;
        // The elements of a braced list are evaluated from left to right, so the orders are stored
        // in this sequence and position 0 is the one of 1 March.
        const QList<qint64> placed{counter.place(QStringLiteral("2025-03-01 23:59:59"), {1}),
                                   counter.place(QStringLiteral("2025-03-02 00:00:00"), {2, 3}),
                                   counter.place(QStringLiteral("2025-03-02 00:00:01"), {4}, true)};
        // Lists from an earlier read must not survive a day without orders.
        blockOn(counter.orders.getTodayOrders());
        // Makes sure that there is something to clear; otherwise the day without orders would pass
        // even if old lists were kept.
        QVERIFY(!counter.orders.todayOrderDetailsList().empty());
        counter.today = today;

        QList<bool> loadingAtSignal;
        connect(&counter.orders, &OrderProvider::changed, this,
                [&] { loadingAtSignal << counter.orders.isLoading(); });
        blockOn(counter.orders.getTodayOrders());
        // One signal comes when loading starts and one when it has ended. The flag must already
        // have its new value when each is sent, since a listener reads it at that moment.
        QCOMPARE(loadingAtSignal, (QList<bool>{true, false}));

        QList<qint64> expectedOrders;
        for (const int i : listed)
            expectedOrders << placed[i];
        QList<qint64> expectedLines;
        for (const int i : lines)
            expectedLines << placed[i];
        QCOMPARE(ids(counter.orders.todayOrderList()), expectedOrders);
        QCOMPARE(orderIds(counter.orders.todayOrderDetailsList()), expectedLines);
    }

    // Tapping a row of today's orders (newest first) opens that order with
    // its own lines, whichever row it is.
    void todayListOpensTheTappedRow() {
        Counter counter;
        // No quantity occurs twice among the orders, so lines taken from the wrong order show at
        // once.
        const qint64 first = counter.place(QStringLiteral("2025-03-02 09:00:00"), {1});
        const qint64 second = counter.place(QStringLiteral("2025-03-02 10:00:00"), {2, 3});
        const qint64 third = counter.place(QStringLiteral("2025-03-02 11:00:00"), {4, 5, 6});
        const qint64 fourth = counter.place(QStringLiteral("2025-03-02 12:00:00"), {7});
        Navigator navigator;
        TodayOrdersModel list(&counter.orders, &navigator);
        blockOn(counter.orders.getTodayOrders());
        QCOMPARE(list.rowCount(), 4);

        QSignalSpy pushed(&navigator, &Navigator::pushed);
        // Opens a row and returns the id of the order shown with the quantities of its lines. The
        // spy is cleared first, so the check for exactly one push concerns this call. Anything but
        // one push of the details screen gives -1 and no lines, and a line that belongs to another
        // order shows as -2.
        const auto opened = [&](int row) -> std::pair<qint64, QList<qint64>> {
            pushed.clear();
            list.open(row);
            if (pushed.size() != 1 || pushed.at(0).at(0).toString() != QLatin1String("OrderDetailsScreen"))
                return {-1, {}};
            const auto input = pushed.at(0).at(1).toMap().value(QStringLiteral("order")).value<OrderDetailsInput>();
            QList<qint64> quantities;
            for (const auto &line : input.lines)
                quantities << (line.orderId == input.order.id ? line.quantity.value_or(-1) : -2);
            return {input.order.id.value_or(-1), quantities};
        };
        // Newest first puts the second of four orders at row 2. The rows are opened out of
        // sequence, so a result that ignored the row or lagged one call behind would not match.
        QCOMPARE(opened(2), (std::pair<qint64, QList<qint64>>{second, {2, 3}}));
        QCOMPARE(opened(1), (std::pair<qint64, QList<qint64>>{third, {4, 5, 6}}));
        QCOMPARE(opened(0), (std::pair<qint64, QList<qint64>>{fourth, {7}}));
        QCOMPARE(opened(3), (std::pair<qint64, QList<qint64>>{first, {1}}));
        // A newer order moves the rows down; a row opens what it shows now.
        const qint64 fifth = counter.place(QStringLiteral("2025-03-02 13:00:00"), {8});
        blockOn(counter.orders.getTodayOrders());
        QCOMPARE(list.rowCount(), 5);
        QCOMPARE(opened(0), (std::pair<qint64, QList<qint64>>{fifth, {8}}));
        // The same order was at row 2 before the fifth one came in above it.
        QCOMPARE(opened(3), (std::pair<qint64, QList<qint64>>{second, {2, 3}}));
        // A row that is not there opens nothing.
        list.open(5);
        list.open(-1);
        // The one push left is that of the last opened(3) call; the spy was not cleared after it,
        // so a push from either bad row would make it 2.
        QCOMPARE(pushed.size(), 1);
    }

    void failedReadEndsLoading() {
        Counter counter;
        // With the table gone, the reads fail with a DatabaseError. It must reach the caller, and
        // the loading flag must not stay set behind it.
        blockOn(counter.db->execute("DROP TABLE orders"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(counter.orders.getTodayOrders()));
        QVERIFY(!counter.orders.isLoading());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, blockOn(counter.orders.fetchAllOrdersAndDetails()));
    }

    // Another program (a backup, a second counter window) holds the file's
    // write lock: an order placed meanwhile waits for it and is stored whole
    // once the lock is let go, rather than failing at once as "locked".
    // Held past the wait limit, the order fails with the reason and nothing
    // of it is stored.
    void orderWaitsForAnotherWriter_data() {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("stored");
        QTest::newRow("let go after 300 ms") << 300 << true;
        // The two rows lie on either side of the wait limit: 300 ms must be short enough to be
        // waited out, and 7000 ms must be too long.
        QTest::newRow("held past the wait limit") << 7000 << false;
    }
    void orderWaitsForAnotherWriter() {
        QFETCH(int, holdMs);
        QFETCH(bool, stored);
        Counter counter;
        (void)counter.stored("SELECT COUNT(*) FROM orders"); // the file and its tables exist
        SqliteConnection other(counter.dir.filePath(QStringLiteral("app.db")).toStdString());
        // IMMEDIATE takes the write lock right here; a plain BEGIN would leave it free until the
        // first write. The row goes into config, so the counts of orders below are not touched by
        // it.
        other.exec("BEGIN IMMEDIATE");
        other.execute("INSERT INTO config (branch_name) VALUES ('held')");
        // The commit runs on this thread's event loop, so it can fire only while the test lets
        // events through, as the QTRY checks below do. Blocking the thread here would keep the
        // lock held for good.
        QTimer::singleShot(holdMs, [&other] { other.exec("COMMIT"); });

        OrderModel order;
        order.orderAmount = 10;
        order.orderDate = QStringLiteral("2025-03-02 12:00:00");
        CartModel line;
        line.productId = QStringLiteral("7");
        line.quantity = 2;
        Written written;
        // Started without blockOn: the call returns as soon as the coroutine has to wait, and the
        // order is finished later from the event loop. Two equal lines make a half-stored order
        // visible in the count.
        auto running = write(*counter.db, order, {line, line}, written);
        const bool &done = written.done;
        const QString &failure = written.failure;
        const qint64 &id = written.id;
        QVERIFY(!done); // waiting for the lock, while this thread goes on
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        // When the order gives up, the lock is still held and the timer has yet to fire. It refers
        // to the local `other`, so the test waits for the commit before it goes on; 10 seconds
        // cover what is left of the 7.
        QTRY_VERIFY_WITH_TIMEOUT(!other.inTransaction(), 10000);
        if (stored) {
            QCOMPARE(failure, QString());
            QVERIFY(id > 0);
            QCOMPARE(counter.stored("SELECT COUNT(*) FROM order_details WHERE order_id = ?", {id}), qint64(2));
        } else {
            QVERIFY2(failure.contains(QLatin1String("locked")), qPrintable(failure));
            // Both tables are counted, because a failed insert must leave neither an order without
            // lines nor lines without an order.
            QCOMPARE(counter.stored("SELECT COUNT(*) FROM orders"), qint64(0));
            QCOMPARE(counter.stored("SELECT COUNT(*) FROM order_details"), qint64(0));
        }
    }
};

// These tests need an event loop but no windows, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstLocalOrders)
#include "tst_local_orders.moc"
