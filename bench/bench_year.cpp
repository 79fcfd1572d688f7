// The counter on a file that holds a year of one busy till whose back-end
// offers no upload, so the purge keeps every order: 100,000 orders of five
// lines (500,000 lines) with their payments, about 274 a day, today's among
// them. Each figure is also taken on a file that holds only today's orders
// (the same ones), and each has a floor measured in the same run, as these
// machines are shared and noisy:
// - year_checkout_20_lines_ms: a sale of 20 lines from the checkout panel,
//   as bench_counter times it (the durable order with its payment and note,
//   the success view, the emptied cart and the order holder's re-read);
//   floor: the durable insert alone of the same order, payment and note
//   (year_order_place_20_lines_ms). Goal: ratio <= 3.
// - year_day_report_ms: the X report of today; floor: one SQL aggregate over
//   the same orders and lines (year_day_aggregate_ms). Goal: ratio <= 2.
// - year_today_orders_ms: today's orders read with their lines, payments
//   and notes, as the today's orders page reads them.
// - year_orders_first_read_ms: the order holder's first read at start-up,
//   which reads every stored order and line (on a year file, all of them).
// Each *_today_only_ms figure is the same measure on the file of today's
// orders alone; the goal is the year figure within 20 % of it.

#include "data/model/product_model.h"
#include "localization/app_localization.h"
#include "navigation/navigator.h"
#include "provider/cart_provider.h"
#include "provider/day_book.h"
#include "provider/order_provider.h"
#include "screens/home/checkout_controller.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace brimvale;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kYearOrders = 100000;
constexpr int kDays = 365;
constexpr int kLinesPerOrder = 5;
constexpr int kProducts = 400;
constexpr int kChunk = 5000;
constexpr int kSales = 40;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

ProductModel product(int id) {
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product %1 of the branch catalogue").arg(id);
    p.description = QStringLiteral("A product of the branch catalogue, number %1").arg(id);
    p.image = QStringLiteral("product-%1.png").arg(id);
    p.price = 2.5 + id % 40;
    p.discount = double(id % 3);
    p.discountType = QStringLiteral("amount");
    p.tax = 10;
    p.categoryIds = {id % 12, 40 + id % 5};
    return p;
}

/// Writes the orders `first` .. `last` of a year ending `today` (order i on
/// day i * kDays / kYearOrders), or only those of today when `todayOnly`.
/// Returns how many were written.
int fill(DatabaseHelper &db, const QDate &today, bool todayOnly) {
    std::vector<std::string> products;
    for (int id = 1; id <= kProducts; ++id)
        products.push_back(product(id).toJson().dump());
    const char *methods[] = {"cash", "card", "other"};
    int written = 0;
    for (int first = 1; first <= kYearOrders; first += kChunk) {
        std::vector<SqlRow> orders;
        std::vector<SqlRow> lines;
        std::vector<SqlRow> payments;
        for (int i = first; i < first + kChunk && i <= kYearOrders; ++i) {
            const QDate on = today.addDays(qint64(i - 1) * kDays / kYearOrders - (kDays - 1));
            if (todayOnly && on != today)
                continue;
            const int id = ++written;
            const QString at = QDateTime(on, QTime(8, 0))
                                   .addSecs((i * 37) % 50000)
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            orders.push_back({{"id", id},
                              {"order_amount", 42.5},
                              {"total_tax_amount", "3.86"},
                              {"customer_name", ""},
                              {"customer_phone", ""},
                              {"total_variant_amount", 1.5},
                              {"order_date", at.toStdString()},
                              {"is_synced", 0}});
            for (int l = 0; l < kLinesPerOrder; ++l) {
                const int p = 1 + (i * kLinesPerOrder + l) % kProducts;
                lines.push_back(
                    {{"product_id", p},
                     {"order_id", id},
                     {"discount_on_product", 0.5},
                     {"quantity", 1 + l % 2},
                     {"tax_amount", 0.25},
                     {"variants",
                      R"([{"attribute_name":"Size","selected_variants":[{"variant":"Large","additional_price":0.5}]}])"},
                     {"variants_price", "0.5"},
                     {"product_details", products[size_t(p - 1)]}});
            }
            payments.push_back({{"order_id", id},
                                {"method", methods[i % 3]},
                                {"tendered", 50.0},
                                {"change_due", 7.5},
                                {"receipt_number", id},
                                {"created_at", (at + QStringLiteral("+00:00")).toStdString()}});
        }
        (void)blockOn(db.insertRows("orders", std::move(orders)));
        (void)blockOn(db.insertRows("order_details", std::move(lines)));
        (void)blockOn(db.insertRows("order_payments", std::move(payments)));
    }
    (void)blockOn(db.execute("INSERT OR REPLACE INTO till_counters (name, value) VALUES ('receipt', ?)",
                             {qint64(written)}));
    return written;
}

struct Figures {
    double firstRead = 0;
    double checkout = 0;
    double place = 0;
    double todayOrders = 0;
    double dayReport = 0;
    double aggregate = 0;
};

template <typename Work> double medianOf(int runs, Work work) {
    work(); // warm: the file's pages in the cache, as on a working till
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(msSince(start));
    }
    return median(times);
}

/// The figures of one file, or none when a step did not do what it should.
std::optional<Figures> measure(const QString &path, const QDate &today, int stored) {
    DatabaseHelper database(path);
    Figures figures;
    OrderProvider orders(database);

    auto start = Clock::now();
    blockOn(orders.fetchAllOrdersAndDetails());
    figures.firstRead = msSince(start);
    if (orders.orderList().size() != size_t(stored)) {
        std::fprintf(stderr, "the first read found %zu orders of %d\n", orders.orderList().size(), stored);
        return std::nullopt;
    }

    CartProvider cart;
    Navigator navigator;
    CheckoutController checkout({&cart, &orders, &navigator, nullptr});
    checkout.setSuccessDelay(std::chrono::milliseconds(0));
    const auto fillCart = [&cart](int round) {
        for (int i = 0; i < 20; ++i) {
            CartModel line = cart.lineForProduct(product(1 + (round * 20 + i) % kProducts));
            line.quantity = 1 + i % 3;
            cart.saveToCartList(line);
        }
        cart.setOrderNote(QStringLiteral("Table 4"));
    };
    std::vector<double> sales;
    for (int round = 0; round < kSales; ++round) {
        fillCart(round);
        const int readsBefore = orders.fullReadCount();
        start = Clock::now();
        const auto id = blockOn(checkout.placeOrderAsync(QStringLiteral("Ann"), QStringLiteral("7700900123")));
        if (!id) {
            std::fprintf(stderr, "an order was not stored\n");
            return std::nullopt;
        }
        const QDeadlineTimer deadline(10000);
        QTimer wake; // WaitForMoreEvents must not outlast the deadline
        wake.start(100);
        while (orders.fullReadCount() == readsBefore && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        sales.push_back(msSince(start));
        if (orders.fullReadCount() == readsBefore || !cart.cartList().empty() ||
            orders.orderList().size() != size_t(stored + round + 1)) {
            std::fprintf(stderr, "the sale did not end with an empty cart and the orders re-read\n");
            return std::nullopt;
        }
    }
    figures.checkout = median(sales);

    // The same order, payment and note stored by the order writer alone.
    std::vector<double> places;
    for (int round = 0; round < kSales; ++round) {
        fillCart(round);
        OrderModel order;
        order.orderAmount = 0;
        for (const CartModel &line : cart.cartList())
            order.orderAmount += line.product.price.value_or(0) * double(line.quantity);
        order.customerName = QStringLiteral("Ann");
        order.customerPhone = QStringLiteral("+447700900123");
        const QDateTime now = QDateTime::currentDateTime();
        order.orderDate = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        OrderPayment payment;
        payment.method = QStringLiteral("cash");
        payment.tendered = order.orderAmount;
        payment.changeDue = 0.0;
        payment.createdAt = paymentTimestamp(now);
        const std::vector<CartModel> lines = cart.cartList();
        start = Clock::now();
        (void)blockOn(database.insertOrder(order, lines, payment, cart.orderNote()));
        places.push_back(msSince(start));
        cart.resetCartList();
    }
    figures.place = median(places);

    figures.todayOrders = medianOf(9, [&orders] { blockOn(orders.getTodayOrders()); });
    if (orders.todayOrderList().size() < size_t(kSales * 2)) {
        std::fprintf(stderr, "today's orders were not read\n");
        return std::nullopt;
    }

    DayBook book(database);
    qint64 counted = 0;
    figures.dayReport = medianOf(9, [&] { counted = blockOn(book.xReport(today)).orderCount; });
    if (counted != qint64(orders.todayOrderList().size())) {
        std::fprintf(stderr, "the report counted %lld of today's %zu orders\n", static_cast<long long>(counted),
                     orders.todayOrderList().size());
        return std::nullopt;
    }
    const std::string aggregate =
        "SELECT count(DISTINCT o.id) AS orders, total(o.order_amount) AS amount, total(d.quantity) AS items "
        "FROM orders o JOIN order_details d ON d.order_id = o.id WHERE date(o.order_date) = ?";
    const std::string day = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    figures.aggregate = medianOf(9, [&] { (void)blockOn(database.select(aggregate, {day})); });
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=false\nbrimvale.*.info=false"));
    // The checkout names its payment methods from the language table.
    AppLocalization::install(blockOn(AppLocalization::Delegate::load({QStringLiteral("en"), QStringLiteral("GB")})));
    QTemporaryDir dir;
    const QDate today = QDate::currentDate();
    const QString yearPath = dir.filePath(QStringLiteral("year.db"));
    const QString dayPath = dir.filePath(QStringLiteral("today.db"));
    int yearOrders = 0;
    int dayOrders = 0;
    {
        DatabaseHelper year(yearPath);
        yearOrders = fill(year, today, false);
        DatabaseHelper day(dayPath);
        dayOrders = fill(day, today, true);
    }
    std::fprintf(stderr, "year file: %d orders, today-only file: %d orders\n", yearOrders, dayOrders);

    const std::optional<Figures> dayFigures = measure(dayPath, today, dayOrders);
    const std::optional<Figures> yearFigures = measure(yearPath, today, yearOrders);
    if (!dayFigures || !yearFigures)
        return 1;
    const Figures &y = *yearFigures;
    const Figures &d = *dayFigures;
    // Each year figure against its floor, then against the same figure on
    // the file of today's orders alone.
    const auto print = [](const char *name, double value, double floor) {
        std::printf("BENCH %s %.3f ms floor=%.3f ratio=%.2f\n", name, value, floor, value / floor);
    };
    std::printf("BENCH year_order_place_20_lines_ms %.3f ms\n", y.place);
    print("year_checkout_20_lines_ms", y.checkout, y.place);
    print("year_checkout_vs_today_only_ms", y.checkout, d.checkout);
    std::printf("BENCH year_day_aggregate_ms %.3f ms\n", y.aggregate);
    print("year_day_report_ms", y.dayReport, y.aggregate);
    print("year_day_report_vs_today_only_ms", y.dayReport, d.dayReport);
    print("year_today_orders_vs_today_only_ms", y.todayOrders, d.todayOrders);
    print("year_orders_first_read_vs_today_only_ms", y.firstRead, d.firstRead);
    return 0;
}
