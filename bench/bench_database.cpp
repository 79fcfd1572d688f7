// The local database on a real file (WAL, synchronous=FULL):
// - db_insert_products_10k_ms: 10,000 products through the per-record queued
//   insert, all queued at once and then awaited, as the catalogue download does;
//   floor: the sqlite3 command-line tool loading the same rows in one transaction.
// - db_read_products_10k_ms: selecting those rows and reading them as records.
// - order_place_20_lines_ms: from placing an order of 20 lines to its durable commit.
// Each figure is the median of several runs.

#include "data/model/cart_model.h"
#include "data/model/order_model.h"
#include "data/model/product_model.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace brimvale;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kProducts = 10000;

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
    p.name = QStringLiteral("Product %1").arg(id);
    p.description = QStringLiteral("A product of the branch catalogue, number %1").arg(id);
    p.image = QStringLiteral("product-%1.png").arg(id);
    p.imageLocalPath = QStringLiteral("/home/counter/Documents/Brimvale/product-%1.png").arg(id);
    p.price = 2.5 + id % 40;
    p.discount = double(id % 3);
    p.discountType = id % 2 ? QStringLiteral("amount") : QStringLiteral("percent");
    p.tax = 1.25;
    p.categoryIds = {id % 12, 40 + id % 5};
    return p;
}

// The generated texts hold no quotes, so they can stand in the script as they are.
void appendText(std::string &script, const std::optional<QString> &text) {
    if (!text) {
        script += "NULL";
        return;
    }
    script += '\'';
    script += text->toStdString();
    script += '\'';
}

void appendNumber(std::string &script, double value) {
    script += std::to_string(value);
}

// The same rows as one script for the command-line tool.
QByteArray cliScript(const std::vector<ProductModel> &products) {
    std::string script = "PRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\nBEGIN;\n";
    for (const ProductModel &p : products) {
        script += "INSERT OR REPLACE INTO products VALUES (";
        script += std::to_string(*p.id);
        for (const auto *text : {&p.name, &p.description, &p.image, &p.imageLocalPath}) {
            script += ',';
            appendText(script, *text);
        }
        script += ',';
        appendNumber(script, *p.price);
        script += ',';
        appendNumber(script, *p.discount);
        script += ',';
        appendText(script, p.discountType);
        script += ',';
        appendNumber(script, *p.tax);
        script += ",'";
        script += p.toJson()["category_ids"].get<std::string>();
        script += "');\n";
    }
    script += "COMMIT;\n";
    return QByteArray::fromStdString(script);
}

std::optional<double> cliLoadMs(const QString &sqlite3, const QString &file, const QByteArray &script) {
    QProcess process;
    const auto start = Clock::now();
    process.start(sqlite3, {file});
    process.write(script);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    return msSince(start);
}

void createSchema(DatabaseHelper &db) {
    blockOn(db.select("SELECT 1"));
}

// Awaits the queued inserts one after the other, as the catalogue download does.
QCoro::Task<void> awaitAll(std::vector<QCoro::Task<qint64>> inserts) {
    for (auto &insert : inserts)
        co_await std::move(insert);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<ProductModel> products;
    for (int id = 1; id <= kProducts; ++id)
        products.push_back(product(id));

    // Inserting, through the queue.
    std::vector<double> insertRuns;
    for (int run = 0; run < 5; ++run) {
        DatabaseHelper db(dir.filePath(QStringLiteral("insert-%1.db").arg(run)));
        createSchema(db);
        const auto start = Clock::now();
        std::vector<QCoro::Task<qint64>> inserts;
        inserts.reserve(products.size());
        for (const ProductModel &p : products)
            inserts.push_back(db.insertProduct(p));
        blockOn(awaitAll(std::move(inserts)));
        insertRuns.push_back(msSince(start));
    }

    // The floor: the command-line tool, one transaction, on a file with the same schema.
    std::vector<double> floorRuns;
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite3.isEmpty()) {
        const QByteArray script = cliScript(products);
        for (int run = 0; run < 5; ++run) {
            const QString file = dir.filePath(QStringLiteral("cli-%1.db").arg(run));
            {
                DatabaseHelper db(file);
                createSchema(db);
            }
            if (const auto ms = cliLoadMs(sqlite3, file, script))
                floorRuns.push_back(*ms);
        }
    }

    // Reading them back as records.
    std::vector<double> readRuns;
    {
        DatabaseHelper db(dir.filePath(QStringLiteral("insert-0.db")));
        createSchema(db);
        for (int run = 0; run < 9; ++run) {
            const auto start = Clock::now();
            const std::vector<SqlRow> rows = blockOn(db.select("SELECT * FROM products"));
            std::vector<ProductModel> read;
            read.reserve(rows.size());
            for (const SqlRow &row : rows)
                read.push_back(ProductModel::fromJson(row));
            readRuns.push_back(msSince(start));
            if (read.size() != size_t(kProducts))
                return 1;
        }
    }

    // Placing orders of twenty lines, one after the other.
    std::vector<double> orderRuns;
    {
        DatabaseHelper db(dir.filePath(QStringLiteral("orders.db")));
        createSchema(db);
        std::vector<CartModel> lines;
        for (int i = 1; i <= 20; ++i) {
            CartModel line;
            line.id = i;
            line.productId = QString::number(i);
            line.quantity = 1 + i % 3;
            line.taxAmount = 0.5;
            line.variantsPrice = QStringLiteral("1.5");
            line.variants = {{QStringLiteral("Size"), {{QStringLiteral("Large"), 1.5}}}};
            line.product = products[size_t(i)];
            lines.push_back(line);
        }
        OrderModel order;
        order.orderAmount = 120.5;
        order.totalTaxAmount = QStringLiteral("10.0");
        order.customerName = QStringLiteral("Ada");
        order.customerPhone = QStringLiteral("+441234567");
        order.totalVariantAmount = 30;
        order.orderDate = QStringLiteral("2025-03-02 12:00:00");
        for (int run = 0; run < 50; ++run) {
            const auto start = Clock::now();
            blockOn(db.insertOrder(order, lines));
            orderRuns.push_back(msSince(start));
        }
    }

    const double insertMs = median(insertRuns);
    if (floorRuns.empty()) {
        std::printf("BENCH db_insert_products_10k_ms %.1f ms\n", insertMs);
    } else {
        const double floorMs = median(floorRuns);
        std::printf("BENCH db_insert_products_10k_ms %.1f ms floor=%.1f ratio=%.2f\n", insertMs, floorMs,
                    insertMs / floorMs);
    }
    std::printf("BENCH db_read_products_10k_ms %.1f ms\n", median(readRuns));
    std::printf("BENCH order_place_20_lines_ms %.2f ms\n", median(orderRuns));
    return 0;
}
