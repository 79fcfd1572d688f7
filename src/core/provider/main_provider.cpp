/*
 * Fills the shared state holders with configuration and catalogue, either from the local database
 * or by download. The local path counts its reads in flight and signals when the last one ends.
 * The download path goes step by step, polls until products and categories are both in memory, and
 * after 100 % leaves a detached check running that compares failure counts from before and after
 * the load. The holder may be deleted during a wait, so the loading coroutines keep a guarded
 * pointer to it and test that before they touch a member again.
 */
#include "main_provider.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "navigation/messenger.h"
#include "provider/category_provider.h"
#include "provider/config_provider.h"
#include "provider/order_provider.h"
#include "provider/product_provider.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace brimvale {

MainProvider::MainProvider(MainLinks links, QObject *parent)
    : QObject(parent)
    , m_links(std::move(links)) {}

void MainProvider::getAppDataFromSql() {
    ConfigProvider *config = m_links.config;
    ProductProvider *products = m_links.products;
    CategoryProvider *categories = m_links.categories;
    OrderProvider *orders = m_links.orders;
    // The clock starts with the first read of a batch. A second call while reads are in flight
    // keeps it running, so the logged time covers them all.
    if (m_pendingLocalReads == 0)
        m_localReadsClock.start();
    // Started in this order on the one database queue, so the category read
    // (which filters the products of its first category) sees the products.
    (void)_localRead(config->getConfigFromDatabase());
    (void)_localRead(discardResult(products->getProductsSQL()));
    (void)_localRead(discardResult(categories->getCategoriesSQL()));
    (void)_localRead(discardResult(products->getAllProductAttributesSQL()));
    (void)_localRead(discardResult(products->getAllProductAttributeVariantsSQL()));
    if (orders)
        (void)_localRead(orders->fetchAllOrdersAndDetails());
}

// Wraps one read so that its end is counted whether it succeeds or throws. The task starts running
// when called and goes on after the caller drops it, so getAppDataFromSql need not keep it.
QCoro::Task<void> MainProvider::_localRead(QCoro::Task<void> read) {
    QPointer<MainProvider> self(this);
    ++m_pendingLocalReads;
    try {
        co_await std::move(read);
    } catch (const std::exception &e) {
        // The callers drop this task, so the error is logged here. Catching it also lets the count
        // below fall, without which waitForLocalReads would not complete.
        qCWarning(lcApp) << "unhandled error:" << e.what();
    }
    // A deleted holder ends the test at `self`, before the counter is touched. Six reads in flight
    // bring the count from 6 down to 0, and the signal goes out with the last.
    if (self && --m_pendingLocalReads == 0) {
        qCInfo(lcApp) << "local reads ended after" << m_localReadsClock.elapsed() << "ms";
        emit localReadsEnded();
    }
}

QCoro::Task<void> MainProvider::waitForLocalReads() {
    // With nothing in flight there may be no further signal to come, so waiting for one would hang
    // the caller.
    if (m_pendingLocalReads > 0)
        co_await qCoro(this, &MainProvider::localReadsEnded);
}

bool MainProvider::checkAppInstallation() const {
    const ConfigProvider *config = m_links.config;
    return config->configModel().has_value() && !m_links.categories->categoryList().empty() &&
           !m_links.products->productList().empty();
}

QCoro::Task<void> MainProvider::loadAndCacheData(ScreenContext context, QString branch) {
    QPointer<MainProvider> self(this);
    // A retry starts clean: the reasons of the previous load must not show beside the new
    // progress.
    m_loadError.clear();
    m_incomplete.clear();
    m_checkingCatalogue = false;
    _setLoading(true);
    _updateProgress(0, "Loading Config Info...");
    try {
        ConfigProvider *config = m_links.config;
        ProductProvider *products = m_links.products;
        CategoryProvider *categories = m_links.categories;
        // These counts may already hold failures of earlier loads, so _reportIncomplete works with
        // the difference: 3 before and 5 after means 2 failures since this load began.
        const FailedSteps failedBefore{products->failedProductSteps(), categories->failedCategorySteps(),
                                       products->failedAttributeSteps(), products->failedVariantSteps()};

        (void)co_await config->getConfigInfo(context, branch);
        // The holder may be gone after a wait; without this test the next line would write to a
        // destroyed object.
        if (!self)
            co_return;
        _updateProgress(25, "Config Info Loaded");

        // A failed answer does not stop the load here. It is kept for _catalogueBlocker, which
        // looks at it when the list is still empty.
        const ResponseModel productResult = co_await products->getProductList();
        if (!self)
            co_return;
        _updateProgress(50, "Product List Loaded");

        const ResponseModel categoryResult = co_await categories->getCategoryList();
        if (!self)
            co_return;
        _updateProgress(75, "Category List Loaded");

        // The records arrive one by one after their fetch returned.
        QElapsedTimer waited;
        waited.start();
        // One product and one category in memory are enough to go on; records still being stored
        // are left to _reportIncomplete.
        while (products->productList().empty() || categories->categoryList().empty()) {
            // Asked before the time limit, so a load that can no longer succeed stops with its
            // real reason instead of waiting out the limit.
            const QString blocker = _catalogueBlocker(productResult, categoryResult);
            if (!blocker.isEmpty()) {
                _fail(blocker);
                co_return;
            }
            // The limit runs from the first check here, not from the start of the load. The
            // message gives it in whole seconds: 60000 ms reads as 60, 1500 ms as 1.
            if (std::chrono::milliseconds(waited.elapsed()) >= m_limit) {
                _fail(getTranslated(QStringLiteral("catalogue_late"))
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limit).count()));
                co_return;
            }
            // Suspends instead of blocking, so the event loop keeps running while the records
            // arrive.
            co_await QCoro::sleepFor(m_poll);
            if (!self)
                co_return;
            qCInfo(lcApp) << "Waiting for product and category data to be loaded...";
        }
        qCInfo(lcApp) << "Loading Complete: All data loaded successfully.";

        const ResponseModel attributeResult = co_await products->getAllProductAttributes();
        if (!self)
            co_return;
        const ResponseModel variantResult = co_await products->getAllProductAttributeVariants();
        if (!self)
            co_return;
        _updateProgress(100, "All data loaded successfully");
        // The counter can sell what arrived, but the cashier learns what did not.
        QStringList missing;
        if (!attributeResult.isSuccess)
            missing << getTranslated(QStringLiteral("options_not_downloaded")).arg(attributeResult.message);
        if (!variantResult.isSuccess)
            missing << getTranslated(QStringLiteral("choices_not_downloaded")).arg(variantResult.message);
        // Raised before the check starts, because _reportIncomplete lowers it and may do so before
        // it returns, when both holders have already settled. Set afterwards, it would stay up.
        m_checkingCatalogue = true;
        (void)_reportIncomplete(context, std::move(missing), failedBefore);
    } catch (const std::exception &e) {
        if (self)
            _fail(QString::fromUtf8(e.what()));
        co_return;
    }
    _setLoading(false);
    emit changed();
}

QString MainProvider::_catalogueBlocker(const ResponseModel &productResult,
                                        const ResponseModel &categoryResult) const {
    const ProductProvider *products = m_links.products;
    const CategoryProvider *categories = m_links.categories;
    // An empty list proves nothing while steps are still running, so a reason is given once they
    // have settled. The first match wins: a failed fetch, then failed storing, then a branch
    // without products.
    if (products->productList().empty() && products->productStepsSettled()) {
        if (!productResult.isSuccess)
            return getTranslated(QStringLiteral("products_not_downloaded")).arg(productResult.message);
        if (products->failedProductSteps() > 0)
            return getTranslated(QStringLiteral("no_product_stored"));
        return getTranslated(QStringLiteral("no_products_for_branch"));
    }
    // Reached when products are present or still arriving; a lasting lack of categories ends the
    // wait in both cases.
    if (categories->categoryList().empty() && categories->isSettled()) {
        if (!categoryResult.isSuccess)
            return getTranslated(QStringLiteral("categories_not_downloaded")).arg(categoryResult.message);
        if (categories->failedCategorySteps() > 0)
            return getTranslated(QStringLiteral("no_category_stored"));
        return getTranslated(QStringLiteral("no_categories_for_branch"));
    }
    // Empty tells the polling loop to keep waiting.
    return {};
}

QCoro::Task<void> MainProvider::_reportIncomplete(ScreenContext context, QStringList missing, FailedSteps before) {
    QPointer<MainProvider> self(this);
    // Records still being stored when the load reached 100 % may fail later.
    QElapsedTimer waited;
    waited.start();
    // Gives the holders up to the same limit as the load to settle; after that the report covers
    // the failures known so far.
    while (!(m_links.products->isSettled() && m_links.categories->isSettled()) &&
           std::chrono::milliseconds(waited.elapsed()) < m_limit) {
        // With the default interval of 1000 ms the smaller value, 100 ms, is used; a shorter
        // interval set through setCatalogueWait is kept.
        co_await QCoro::sleepFor(std::min(m_poll, std::chrono::milliseconds(100)));
        if (!self)
            co_return;
    }
    // No wait follows before the reason is set, so code run later by the event loop does not find
    // the flag down and the reason still outstanding.
    m_checkingCatalogue = false;
    qCInfo(lcApp) << "catalogue settled after the load";
#ifdef __GLIBC__
    // The download's answers and buffers are freed by now, but the allocator
    // keeps the pages; a counter runs all day with what is left.
    malloc_trim(0);
#endif
    const ProductProvider *holder = m_links.products;
    // `named`: the records of this load's failed steps, when the table names them.
    const auto count = [&missing](int failed, const char *many, const QStringList &named = {}) {
        if (failed <= 0)
            return;
        // "not_stored_products_one", "not_stored_products", …
        const QString key = QStringLiteral("not_stored_") + QString::fromLatin1(many).replace(QLatin1Char(' '), QLatin1Char('_'));
        // One failure has a text of its own: "product options" gives the key
        // not_stored_product_options_one for 1, and not_stored_product_options with the number
        // filled in for 2.
        QString line = failed == 1 ? getTranslated(key + QStringLiteral("_one")) : getTranslated(key).arg(failed);
        QStringList names;
        for (const QString &name : named)
            if (!name.isEmpty())
                names << name;
        if (!names.isEmpty()) {
            qCWarning(lcApp).noquote() << "not stored:" << QLatin1String(many) << names.join(QStringLiteral(", "));
            constexpr qsizetype kShown = 5; // the rest is in the log
            // Seven names show as the first five followed by ", …"; five or fewer are listed in
            // full.
            line += QStringLiteral(" (%1%2)").arg(names.mid(0, kShown).join(QStringLiteral(", ")),
                                                  names.size() > kShown ? QStringLiteral(", …") : QString());
        }
        missing << line;
    };
    // `mid` skips the names of earlier loads: with 3 failures before, it starts at index 3. This
    // relies on the list of names growing by one entry with each counted step.
    count(holder->failedProductSteps() - before.products, "products",
          holder->failedProducts().mid(before.products));
    count(m_links.categories->failedCategorySteps() - before.categories, "categories",
          m_links.categories->failedCategories().mid(before.categories));
    count(holder->failedAttributeSteps() - before.attributes, "product options");
    count(holder->failedVariantSteps() - before.variants, "option choices");
    // Empty here means that neither the option downloads nor the storing failed; m_incomplete then
    // stays as loadAndCacheData cleared it.
    if (missing.isEmpty()) {
        emit changed();
        co_return;
    }
    m_incomplete = getTranslated(QStringLiteral("catalogue_incomplete"))
                       .arg(missing.join(QStringLiteral("; ")));
    qCWarning(lcApp).noquote() << m_incomplete;
    if (context.messenger)
        context.messenger->showCustomSnackBar(m_incomplete, true);
    emit changed();
}

void MainProvider::setDashboardPageIndex(int index) {
    m_dashboardPageIndex = index;
    emit changed();
}

void MainProvider::setCatalogueWait(std::chrono::milliseconds poll, std::chrono::milliseconds limit) {
    m_poll = poll;
    m_limit = limit;
}

void MainProvider::_updateProgress(int value, const char *message) {
    m_progress = value;
    qCInfo(lcApp).noquote() << message << QStringLiteral("(%1%)").arg(value);
    emit changed();
}

void MainProvider::_setLoading(bool value) {
    m_isLoading = value;
    emit changed();
}

// Sets the reason and lowers the loading flag before the one signal, so a listener sees both
// together. The progress stays at the step reached.
void MainProvider::_fail(const QString &reason) {
    qCWarning(lcApp).noquote() << "loading stopped at" << m_progress << "%:" << reason;
    m_loadError = reason;
    m_isLoading = false;
    emit changed();
}

} // namespace brimvale
