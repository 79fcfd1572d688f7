/*
 * Runs the QML component tests through Qt Quick Test against a real application root. The test
 * runner hands each QML engine to Setup, which attaches the same root to it; the first engine also
 * causes that root to be built and its database filled. Rows are written first and then read
 * through the providers.
 */
#include "../support/mounted_root.h"

#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include "engine_root.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

// A statically linked QML plugin has to be imported by name, or the engine cannot load its module.
Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

class Setup final : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        if (!m_root) {
            m_root = std::make_unique<brimvale::test::MountedRoot>();
            // Needs m_root already set, because it reaches the providers through it. Running it
            // once keeps the fixed ids from being inserted again.
            seedCatalogue();
        }
        brimvale::ui::attachRoot(*engine, m_root->root(), *QCoreApplication::instance());
    }
    // Setup outlives the application object that the test main creates, so the root is destroyed
    // here while the application still exists.
    void cleanupTestCase() { m_root.reset(); }

private:
    /// A small catalogue for the selling page: Burger (10, 10 % off, a
    /// "single" Size) and Tea (4, no attributes) in category 1, Cake and a
    /// dish with a long name in 2.
    void seedCatalogue() {
        using namespace brimvale;
        DatabaseHelper &db = *sl().get<DatabaseHelper>();
        // Waits for each insert, so the row is written before the next step.
        auto product = [&](qint64 id, const char *name, double price, double discount, qint64 category) {
            ProductModel p;
            p.id = id;
            p.name = QString::fromUtf8(name);
            p.price = price;
            p.discount = discount;
            p.discountType = QStringLiteral("percent");
            p.tax = 0;
            p.categoryIds = {category};
            blockOn(db.insertProduct(p));
        };
        product(1, "Burger", 10, 10, 1);
        product(2, "Tea", 4, 0, 1);
        product(3, "Cake", 5, 0, 2);
        product(4, "Smoked Hot Dog with Onions", 7, 0, 2);
        for (qint64 id : {1, 2}) {
            CategoryModel c;
            c.id = id;
            c.name = id == 1 ? QStringLiteral("Mains") : QStringLiteral("Sweets");
            blockOn(db.insertCategory(c));
        }
        Attribute size;
        size.id = 10;
        size.productId = 1;
        size.name = QStringLiteral("Size");
        size.selectionType = QStringLiteral("single");
        blockOn(db.insertAttribute(size));
        // Variants point to attribute 10, which points to product 1: Large adds 2 to the Burger,
        // Small adds 0.
        for (auto [id, label, extra] : {std::tuple<qint64, const char *, double>{100, "Small", 0},
                                        std::tuple<qint64, const char *, double>{101, "Large", 2}}) {
            Variant v;
            v.id = id;
            v.productAttributeId = 10;
            v.variant = QString::fromUtf8(label);
            v.additionalPrice = extra;
            blockOn(db.insertVariant(v));
        }
        auto &providers = m_root->root().providers();
        (void)blockOn(providers.get<ProductProvider>()->getProductsSQL());
        (void)blockOn(providers.get<CategoryProvider>()->getCategoriesSQL());
        (void)blockOn(providers.get<ProductProvider>()->getAllProductAttributesSQL());
        (void)blockOn(providers.get<ProductProvider>()->getAllProductAttributeVariantsSQL());
    }

    // Null until the first engine arrives, which is what triggers building and seeding.
    std::unique_ptr<brimvale::test::MountedRoot> m_root;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)
#include "tst_qml_components.moc"
