// The counter's two hot paths, each timed the way the cashier waits on it:
// - search_keystroke_10k_ms: one keystroke in the search field over a
//   category of 10,000 products: the search text set through the selling
//   page's controller (the filter), the product grid model's update (the
//   rows that went removed, the new ones inserted), and
//   data() of every role a product tile reads for the 35 tiles a grid in a
//   1920x1080 window creates (5 columns; 936 px of grid below the 64 px bar
//   and the 80 px search bar, plus its 400 px cache buffer: 7 rows of 215 px).
//   Building the tiles themselves (QML) is not included.
// - checkout_place_order_20_lines_ms: a sale of 20 lines from the checkout
//   panel: the order writer's durable transaction, the success view, and,
//   when it closes, the emptied cart and the re-read of the local orders by
//   the order holder the app uses. The success view's fixed 2-second display
//   is not included (it closes at once here); the day grows to 40 orders.
// Each figure is the median of many runs.

#include "data/helper/image_store.h"
#include "localization/app_localization.h"
#include "navigation/navigator.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"
#include "screens/home/checkout_controller.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_models.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace brimvale;

namespace {

using SteadyClock = std::chrono::steady_clock;

double msSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char *const kWords[] = {"Classic", "Cheese", "Burger", "Pizza", "Salad", "Smash", "Double", "Veggie"};

/// The tiles a product grid in a 1920x1080 window creates: 5 columns, 7 rows.
constexpr int kGridTiles = 35;

/// What the grid asks of the model for its tiles after a reset: the row
/// count, then every role a tile reads for each tile it creates.
size_t readTiles(const ProductGridModel &grid) {
    static const int kRoles[] = {ProductGridModel::ProductIdRole, ProductGridModel::NameRole,
                                 ProductGridModel::ImageRole, ProductGridModel::PriceTextRole,
                                 ProductGridModel::OldPriceTextRole};
    const int rows = std::min(grid.rowCount(), kGridTiles);
    size_t filled = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = grid.index(row);
        for (const int role : kRoles)
            filled += grid.data(index, role).isValid() ? 1 : 0;
    }
    return filled;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=false\nbrimvale.*.info=false"));
    QTemporaryDir dir;
    DatabaseHelper database(dir.filePath(QStringLiteral("app.db")));
    ImageStore images(QCoreApplication::instance(), dir.path());
    // The checkout names its payment methods from the language table.
    AppLocalization::install(blockOn(AppLocalization::Delegate::load({QStringLiteral("en"), QStringLiteral("GB")})));
    if (!QDir().mkpath(images.folder())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(images.folder()));
        return 1;
    }

    // 10,000 products in one category, each with its picture in the data
    // folder except every 13th, whose picture the server did not have.
    {
        auto hold = database.holdQueue();
        std::vector<QCoro::Task<qint64>> inserts;
        const QByteArray picture = QByteArrayLiteral("\x89PNG\r\n\x1a\n"); // only its presence matters here
        for (int i = 0; i < 10000; ++i) {
            ProductModel p;
            p.id = i + 1;
            p.name = QStringLiteral("%1 %2 %3").arg(QLatin1String(kWords[i % 8]), QLatin1String(kWords[(i / 8) % 8])).arg(i);
            p.image = QStringLiteral("product-%1.png").arg(i + 1);
            if (i % 13 == 12) {
                p.imageLocalPath = QString::fromLatin1(ImageStore::kPlaceholder);
            } else {
                p.imageLocalPath = images.folder() + QLatin1Char('/') + *p.image;
                QFile file(*p.imageLocalPath);
                if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size()) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(*p.imageLocalPath));
                    return 1;
                }
            }
            p.price = 4.5 + i % 10;
            p.discount = i % 3 == 0 ? 10 : 0;
            p.discountType = QStringLiteral("percent");
            p.tax = 5;
            p.categoryIds = {1, qint64(2 + i % 5)};
            inserts.push_back(database.insertProduct(p));
        }
        hold.reset(); // all of them in one commit
        for (auto &insert : inserts)
            (void)blockOn(std::move(insert));
    }
    ProductProvider products(nullptr, CatalogueLinks{&database, &images, {}, {}, {}});
    CategoryProvider categories(nullptr, CatalogueLinks{&database, &images, {}, {}, {}});
    SellingState selling(products, categories);
    (void)blockOn(products.getProductsSQL());
    selling.saveCategoryId(1);
    ProductGridModel grid(&selling, &products);
    CartProvider cart;
    Navigator navigator;
    HomeController home({&selling, &products, &cart, &navigator});

    // Typing and deleting search texts, one keystroke at a time.
    std::vector<double> keystrokes;
    size_t filled = 0;
    const QStringList typed{QStringLiteral("cheese burger"), QStringLiteral("smash 12"), QStringLiteral("veggie pizza 9"),
                            QStringLiteral("DOUBLE")};
    const auto keystroke = [&](const QString &text) {
        const auto start = SteadyClock::now();
        home.search(text);
        filled += readTiles(grid);
        keystrokes.push_back(msSince(start));
    };
    for (int round = 0; round < 10; ++round) {
        for (const QString &text : typed) {
            for (int n = 1; n <= text.size(); ++n)
                keystroke(text.left(n));
            for (int n = text.size() - 1; n >= 0; --n)
                keystroke(text.left(n));
        }
    }
    std::fprintf(stderr, "search: %zu keystrokes over %zu products, %zu tile fields read, max %.3f ms\n",
                 keystrokes.size(), products.productList().size(), filled,
                 *std::max_element(keystrokes.begin(), keystrokes.end()));
    std::printf("BENCH search_keystroke_10k_ms %.3f ms\n", median(keystrokes));

    // Sales of 20 lines, as the cashier sees them through: placing the order,
    // the success view, and once it closes the emptied cart and the re-read
    // of the local orders by the order holder the app uses.
    OrderProvider orders(database);
    CheckoutController checkout({&cart, &orders, &navigator, nullptr});
    checkout.setSuccessDelay(std::chrono::milliseconds(0));
    std::vector<double> sales;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 20; ++i) {
            CartModel line = cart.lineForProduct(products.productList()[size_t(round * 20 + i)]);
            line.quantity = 1 + i % 3;
            cart.saveToCartList(line);
        }
        const int readsBefore = orders.fullReadCount();
        const auto start = SteadyClock::now();
        const auto id = blockOn(checkout.placeOrderAsync(QStringLiteral("Ann"), QStringLiteral("7700900123")));
        if (!id) {
            std::fprintf(stderr, "an order was not stored\n");
            return 1;
        }
        const QDeadlineTimer deadline(10000);
        QTimer wake; // WaitForMoreEvents must not outlast the deadline
        wake.start(100);
        while (orders.fullReadCount() == readsBefore && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        sales.push_back(msSince(start));
        if (orders.fullReadCount() == readsBefore || !cart.cartList().empty() ||
            orders.orderList().size() != size_t(round + 1)) {
            std::fprintf(stderr, "the sale did not end with an empty cart and the orders re-read\n");
            return 1;
        }
    }
    const auto rows = blockOn(database.select("SELECT COUNT(*) AS n FROM order_details"));
    if (rows.at(0).at("n").get<qint64>() != 40 * 20) {
        std::fprintf(stderr, "order lines missing\n");
        return 1;
    }
    std::printf("BENCH checkout_place_order_20_lines_ms %.3f ms\n", median(sales));
    return 0;
}
