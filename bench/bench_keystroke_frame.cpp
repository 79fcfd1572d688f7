// keystroke_to_frame_ms: what the cashier sees of one keystroke in the
// search field: from the key event to the next frame the window shows, with
// the selling page of the real module in a 1920x1080 window over a menu of
// 10,000 products (each with its picture). It covers the search, the grid
// model's update, the tiles made or kept for the visible rows and their
// drawing. Typed words, one key at a time with a pause between keys as at a
// counter; the median of all keystrokes. Offscreen, software-rendered.
// With BRIMVALE_BENCH_NO_PICTURES=1 the menu has no pictures, so every tile
// draws its placeholder icon (keystroke_to_frame_no_pictures_ms).

#include "../tests/support/mounted_root.h"

#include "data/helper/image_store.h"
#include "engine_root.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"
#include "sql/database_helper.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;

namespace {

const char *const kWords[] = {"Classic", "Cheese", "Burger", "Pizza", "Salad", "Smash", "Double", "Veggie"};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Lets the event loop run for `ms` milliseconds (pictures load meanwhile).
void pause(int ms) {
    const QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(10);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool seed(AppRoot &root, bool withPictures) {
    DatabaseHelper &database = *sl().get<DatabaseHelper>();
    const auto images = sl().get<ImageStore>();
    QImage tile(96, 96, QImage::Format_RGB32);
    auto hold = database.holdQueue();
    std::vector<QCoro::Task<qint64>> inserts;
    for (int i = 0; i < 10000; ++i) {
        ProductModel p;
        p.id = i + 1;
        p.name = QStringLiteral("%1 %2 %3").arg(QLatin1String(kWords[i % 8]), QLatin1String(kWords[(i / 8) % 8])).arg(i);
        p.image = QStringLiteral("product-%1.png").arg(i + 1);
        if (!withPictures) {
            // A menu without pictures: every tile draws its placeholder.
            p.imageLocalPath = QString::fromLatin1(ImageStore::kPlaceholder);
        } else {
            p.imageLocalPath = images->folder() + QLatin1Char('/') + *p.image;
            tile.fill(QColor::fromHsv(i % 360, 120, 220));
        }
        if (withPictures && !tile.save(*p.imageLocalPath)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(*p.imageLocalPath));
            return false;
        }
        p.price = 4.5 + i % 10;
        p.discount = i % 3 == 0 ? 10 : 0;
        p.discountType = QStringLiteral("percent");
        p.tax = 5;
        p.categoryIds = {1, qint64(2 + i % 5)};
        inserts.push_back(database.insertProduct(p));
    }
    for (qint64 id = 1; id <= 6; ++id) {
        CategoryModel c;
        c.id = id;
        c.name = QStringLiteral("Category %1").arg(id);
        inserts.push_back(database.insertCategory(c));
    }
    hold.reset(); // all of it in one commit
    for (auto &insert : inserts)
        (void)blockOn(std::move(insert));
    auto &providers = root.providers();
    (void)blockOn(providers.get<ProductProvider>()->getProductsSQL());
    (void)blockOn(providers.get<CategoryProvider>()->getCategoriesSQL());
    (void)blockOn(providers.get<ProductProvider>()->getAllProductAttributesSQL());
    (void)blockOn(providers.get<ProductProvider>()->getAllProductAttributeVariantsSQL());
    root.selling().saveCategoryId(1);
    return true;
}

QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.debug=false\nbrimvale.*.info=false"));
    // BRIMVALE_BENCH_NO_PICTURES=1: the same menu without pictures.
    const bool withPictures = qEnvironmentVariableIntValue("BRIMVALE_BENCH_NO_PICTURES") == 0;
    test::MountedRoot mounted;
    if (!seed(mounted.root(), withPictures))
        return 1;

    QQmlApplicationEngine engine;
    ui::attachRoot(engine, mounted.root(), app);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nimport Brimvale.Ui\n"
                    "ApplicationWindow { visible: true; width: 1920; height: 1080\n"
                    "  HomeScreen { anchors.fill: parent } }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    window->requestActivate();
    pause(1500);
    QQuickItem *search = findItem(window->contentItem(), QStringLiteral("searchField"));
    QQuickItem *grid = findItem(window->contentItem(), QStringLiteral("productGrid"));
    if (!search || !grid) {
        std::fprintf(stderr, "the selling page has no search field or grid\n");
        return 1;
    }
    search->forceActiveFocus();
    pause(200);

    QElapsedTimer clock;
    qint64 swappedAt = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (swappedAt < 0)
            swappedAt = clock.nsecsElapsed();
    }, Qt::DirectConnection);
    std::vector<double> keystrokes;
    int missed = 0;
    const auto keystroke = [&](auto press) {
        swappedAt = -1;
        clock.start();
        press();
        const QDeadlineTimer deadline(2000);
        QTimer wake;
        wake.start(1);
        while (swappedAt < 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (swappedAt < 0)
            ++missed;
        else
            keystrokes.push_back(double(swappedAt) / 1e6);
        pause(120); // the next key comes a moment later
    };
    const QStringList typed{QStringLiteral("cheese burger"), QStringLiteral("smash 12"), QStringLiteral("veggie pizza 9"),
                            QStringLiteral("double")};
    for (int round = 0; round < 3; ++round) {
        for (const QString &text : typed) {
            for (const QChar c : text)
                keystroke([&] { QTest::keyClick(window, c.toLatin1()); });
            for (qsizetype n = 0; n < text.size(); ++n)
                keystroke([&] { QTest::keyClick(window, Qt::Key_Backspace); });
        }
    }
    if (search->property("text").toString() != QString() || keystrokes.empty() || missed > 0) {
        std::fprintf(stderr, "keystrokes did not reach the search field or drew no frame (%d missed)\n", missed);
        return 1;
    }
    std::fprintf(stderr, "keystroke to frame: %zu keystrokes, max %.3f ms\n", keystrokes.size(),
                 *std::max_element(keystrokes.begin(), keystrokes.end()));
    std::printf("BENCH %s %.3f ms\n", withPictures ? "keystroke_to_frame_ms" : "keystroke_to_frame_no_pictures_ms",
                median(keystrokes));
    return 0;
}
