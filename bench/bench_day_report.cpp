// The day report over the local file:
// - day_report_10k_orders_ms: the report of a day of 10,000 orders (three
//   lines each, every payment method, some voids), read from a real file,
//   with 10,000 more orders on the days around it. Median of several runs.

#include "data/model/product_model.h"
#include "provider/day_book.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace brimvale;

namespace {

using Clock = std::chrono::steady_clock;
// Orders with ids 1 to 10,000 fall on the reported day, and the check at the end of main compares
// the report's counts with this number.
constexpr int kOrdersOfTheDay = 10000;
constexpr int kOrdersAround = 10000;
constexpr int kProducts = 400;

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with 9
// runs it picks index 4, the fifth smallest, and with an even count the upper of the two middle
// values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string productText(int id) {
    ProductModel p;
    p.id = id;
    p.name = QStringLiteral("Product %1 of the branch catalogue").arg(id);
    p.description = QStringLiteral("A product of the branch catalogue, number %1").arg(id);
    p.image = QStringLiteral("product-%1.png").arg(id);
    p.imageLocalPath = QStringLiteral("/home/counter/Documents/Brimvale/product-%1.png").arg(id);
    p.price = 2.5 + id % 40;
    p.discount = double(id % 3);
    p.discountType = QStringLiteral("amount");
    p.tax = 10;
    p.categoryIds = {id % 12, 40 + id % 5};
    return p.toJson().dump();
}

// Builds every row in memory, then stores them table by table, waiting for each insert. Order ids
// are set here, so lines, payments and voids can refer to them before anything is stored.
void fill(DatabaseHelper &db, const QDate &day) {
    std::vector<std::string> products;
    // Each product is serialised once and its text shared by the 60,000 order lines; product id n
    // sits at index n - 1.
    for (int id = 1; id <= kProducts; ++id)
        products.push_back(productText(id));
    std::vector<SqlRow> orders;
    std::vector<SqlRow> lines;
    std::vector<SqlRow> payments;
    std::vector<SqlRow> voids;
    const char *methods[] = {"cash", "card", "other"};
    const int total = kOrdersOfTheDay + kOrdersAround;
    for (int i = 1; i <= total; ++i) {
        // The day's orders, with the rest on the days before and after it.
        const QDate on = i <= kOrdersOfTheDay ? day : day.addDays(i % 2 ? -1 : 1);
        // Seven seconds separate neighbouring ids: order 1 is at 00:00:07 and order 10,000 at
        // 19:26:40, so the day's orders never reach midnight. The modulo first wraps at order
        // 12,343, which lands on 00:00:01.
        const QString at = QDateTime(on, QTime(0, 0)).addSecs((i * 7) % 86400).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        orders.push_back({{"id", i}, {"order_amount", 24.75}, {"total_tax_amount", "2.25"},
                          {"customer_name", ""}, {"customer_phone", ""}, {"total_variant_amount", 1.5},
                          {"order_date", at.toStdString()}, {"is_synced", 0}});
        for (int l = 0; l < 3; ++l) {
            // Stays within 1 to 400, so the index below is always valid. Order 1 gets products 4,
            // 5 and 6; order 133 wraps round to 400, 1 and 2.
            const int product = 1 + (i * 3 + l) % kProducts;
            lines.push_back({{"product_id", product}, {"order_id", i}, {"discount_on_product", 0.5},
                             {"quantity", 1 + l}, {"tax_amount", 0.25},
                             {"variants", R"([{"attribute_name":"Size","selected_variants":[{"variant":"Large","additional_price":0.5}]}])"},
                             {"variants_price", "0.5"}, {"product_details", products[size_t(product - 1)]}});
        }
        SqlRow payment{{"order_id", i}, {"method", methods[i % 3]}, {"tendered", 30.0}, {"change_due", 5.25},
                       {"receipt_number", i}, {"created_at", "2026-12-16T10:00:00+00:00"}};
        // Orders 97, 194 and so on are voided, 103 of them on the reported day. A voided order
        // keeps its payment row too.
        if (i % 97 == 0)
            voids.push_back({{"order_id", i}, {"idempotency_key", "void-" + std::to_string(i)},
                             {"voided_at", "2026-12-16T11:00:00+00:00"}, {"reason", "wrong order"}});
        payments.push_back(std::move(payment));
    }
    (void)blockOn(db.insertRows("orders", std::move(orders)));
    (void)blockOn(db.insertRows("order_details", std::move(lines)));
    (void)blockOn(db.insertRows("order_payments", std::move(payments)));
    (void)blockOn(db.insertRows("order_voids", std::move(voids)));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Declared before the database, so it is destroyed after it and the folder outlives the open
    // file.
    QTemporaryDir dir;
    DatabaseHelper db(dir.filePath(QStringLiteral("app.db")));
    const QDate day(2026, 12, 16);
    fill(db, day);
    DayBook book(db);

    (void)blockOn(book.xReport(day)); // warm: the file's pages in the cache, as on a working till
    std::vector<double> runs;
    qint64 counted = 0;
    for (int run = 0; run < 9; ++run) {
        const auto start = Clock::now();
        const DayReport report = blockOn(book.xReport(day));
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The sum reaches 10,000 only if voided orders are left out of orderCount: 9,897 plus 103.
        // Each run overwrites it, so the check sees the last run.
        counted = report.orderCount + report.voidCount;
    }
    // A wrong count ends the program before a figure is printed.
    if (counted != kOrdersOfTheDay) {
        std::fprintf(stderr, "the report counted %lld orders, not %d\n", static_cast<long long>(counted),
                     kOrdersOfTheDay);
        return 1;
    }
    std::printf("BENCH day_report_10k_orders_ms %.2f ms\n", median(runs));
    return 0;
}
