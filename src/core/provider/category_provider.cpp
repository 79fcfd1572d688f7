/*
 * Downloads the category list into the local database and keeps a copy of the table in memory.
 * getCategoryList() hands the server's answer to a CatalogueTable, which passes each category
 * through withIcon(), stores it and has getCategoriesSQL() read the table back into
 * m_categoryList. Success therefore means that storing has begun; the settled signal marks its
 * end. This object may be destroyed while a coroutine waits, so each checks its QPointer before
 * touching members again.
 */
#include "category_provider.h"

#include "data/datasource/remote/client/http_types.h"
#include "data/helper/image_store.h"
#include "data/repository/category_repo.h"
#include "logging.h"
#include "provider/config_provider.h"
#include "provider/localization_provider.h"
#include "sql/database_helper.h"
#include "sql/write_window.h"

#include <QPointer>

namespace brimvale {

namespace {

/// `category` with its icon fetched into the picture store.
QCoro::Task<CategoryModel> withIcon(ImageStore *images, QString baseUrl, CategoryModel category) {
    if (category.icon) {
        // The exception fails this one record: the table catches it, counts the step as failed and
        // goes on with the others.
        if (baseUrl.isEmpty())
            throw ImageDownloadError("Failed to download image: the configuration holds no category picture address");
        // The server's file name is replaced by what the picture store returns, and that is what
        // goes into the table.
        category.icon = co_await images->saveImageLocally(baseUrl + QLatin1Char('/') + *category.icon);
    }
    co_return category;
}

} // namespace

// The database link must be set, as it is dereferenced here. The write window is made before the
// table, which takes a pointer to it.
CategoryProvider::CategoryProvider(std::shared_ptr<CategoryRepo> repo, CatalogueLinks links, QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_links(std::move(links)) {
    // Records stored within 25 ms of each other share one commit.
    m_writes = std::make_unique<WriteWindow>(*m_links.database, std::chrono::milliseconds(25));
    // Not a coroutine lambda: its closure dies with the holder, the read may not.
    m_categories = std::make_unique<CatalogueTable<CategoryModel>>(
        *m_links.database, "categories", m_writes.get(),
        [this] { return discardResult(getCategoriesSQL()); }, nullptr);
    connect(m_categories.get(), &CatalogueTableBase::settled, this, &CategoryProvider::settled);
}

CategoryProvider::~CategoryProvider() = default;

QCoro::Task<ResponseModel> CategoryProvider::getCategoryList() {
    m_isLoading = true;
    emit changed();
    LocalizationProvider *localization = m_links.localization;
    const QString languageCode = localization ? localization->languageCode() : QStringLiteral("en");
    QPointer<CategoryProvider> self(this);
    const ApiResponse response = co_await m_repo->getCategoryList(languageCode);
    if (!self)
        co_return ResponseModel{};
    ResponseModel result;
    if (response.isOk()) {
        const auto &body = response.response->body;
        if (!body.is_array()) {
            m_isLoading = false; // the list is not loading any more, whoever catches this
            emit changed();
            throw FormatError("Unable to process the data");
        }
        // Without an address, categories that have an icon fail in withIcon(), while those without
        // one are still stored.
        QString baseUrl;
        ConfigProvider *config = m_links.config;
        if (config && config->configModel() && config->configModel()->baseUrls &&
            config->configModel()->baseUrls->categoryImageUrl)
            baseUrl = *config->configModel()->baseUrls->categoryImageUrl;
        // The lambda only passes its captures on as arguments, which withIcon() holds by value in
        // its own coroutine frame.
        m_categories->store(body, [images = m_links.images, baseUrl](CategoryModel category) {
            return withIcon(images, baseUrl, std::move(category));
        });
        result.isSuccess = true;
    } else {
        result.message = response.message();
        qCDebug(lcNet) << "category list not loaded:" << result.message;
    }
    m_isLoading = false;
    emit changed();
    co_return result;
}

QCoro::Task<std::vector<CategoryModel>> CategoryProvider::getCategoriesSQL() {
    QPointer<CategoryProvider> self(this);
    const std::vector<SqlRow> rows = co_await m_links.database->select("SELECT * FROM categories");
    std::vector<CategoryModel> categories;
    categories.reserve(rows.size());
    for (const SqlRow &row : rows)
        categories.push_back(CategoryModel::fromJson(row));
    // The rows still go to the caller when the holder is gone; only the members and signals are
    // skipped.
    if (!self)
        co_return categories;
    m_categoryList = categories;
    emit categoriesRead();
    emit changed();
    co_return categories;
}

} // namespace brimvale
