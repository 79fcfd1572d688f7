/*
 * Downloads the branch's products, attributes and variants, passes the answers to three
 * CatalogueTable objects that store them, and keeps in-memory copies read back from the database.
 * A download only starts the storing; the lists change later, when a table calls the re-read given
 * to it in the constructor. Product steps also fetch a picture and share one write window. Each
 * coroutine guards itself with a QPointer, because the provider can be destroyed while a reply or
 * a query is awaited.
 */
#include "product_provider.h"

#include "data/datasource/remote/client/http_types.h"
#include "data/helper/image_store.h"
#include "data/repository/product_repo.h"
#include "logging.h"
#include "provider/config_provider.h"
#include "provider/profile_provider.h"
#include "sql/database_helper.h"
#include "sql/write_window.h"

#include <QPointer>

namespace brimvale {

namespace {

// Rows become records in the order the query returned them. An exception from fromJson leaves
// through the caller, so a list is replaced whole or not at all.
template <class Record> std::vector<Record> readRows(const std::vector<SqlRow> &rows) {
    std::vector<Record> out;
    out.reserve(rows.size());
    for (const SqlRow &row : rows)
        out.push_back(Record::fromJson(row));
    return out;
}

/// The elements of a download's answer; throws when the body is not an array.
const nlohmann::ordered_json &arrayBody(const ApiResponse &response) {
    // The response pointer is followed unchecked, so callers test isOk() first. The reference
    // returned points into `response`, which has to outlive it.
    const auto &body = response.response->body;
    if (!body.is_array())
        throw FormatError("Unable to process the data");
    return body;
}

/// `product` with its picture fetched into the picture store (a product
/// without a picture name is kept without a local picture).
QCoro::Task<ProductModel> withPicture(ImageStore *images, QString baseUrl, ProductModel product) {
    if (product.image && !product.image->isEmpty()) {
        // The address matters only once a product names a picture: with an empty base, products
        // without one still pass and the others end in this error.
        if (baseUrl.isEmpty())
            throw ImageDownloadError("Failed to download image: the configuration holds no product picture address");
        // The path is set only after the fetch succeeded. With base "pics" and image "tea.png" the
        // store is asked for "pics/tea.png".
        product.imageLocalPath =
            co_await images->saveImageLocally(baseUrl + QLatin1Char('/') + *product.image);
    }
    co_return product;
}

} // namespace

// Defined here because deleting through unique_ptr needs the complete WriteWindow type. Members go
// in reverse order of declaration, so m_products, which was given a raw pointer to m_writes, is
// destroyed before it.
ProductProvider::~ProductProvider() = default;

// `links.database` must not be null, since it is dereferenced for the write window and all three
// tables; `links.images` may be null, and then no picture signal is connected.
ProductProvider::ProductProvider(std::shared_ptr<ProductRepo> repo, CatalogueLinks links, QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_links(std::move(links)) {
    // Records stored within 25 ms of each other share one commit.
    m_writes = std::make_unique<WriteWindow>(*m_links.database, std::chrono::milliseconds(25));
    // Each re-read starts a member coroutine that checks its own guard: a
    // coroutine lambda would reach `this` through a closure that dies with
    // the holder while the read is still in flight.
    m_products = std::make_unique<CatalogueTable<ProductModel>>(*m_links.database, "products",
                                                                 m_writes.get(), [this] { return rereadProducts(); },
                                                                 nullptr);
    // Attributes and variants are given no write window and no per-record step, unlike the
    // products. discardResult drops the records the read returns; by then the read has put them in
    // the member list.
    m_attributes = std::make_unique<CatalogueTable<Attribute>>(
        *m_links.database, "attributes", nullptr,
        [this] { return discardResult(getAllProductAttributesSQL()); }, nullptr);
    m_variants = std::make_unique<CatalogueTable<Variant>>(
        *m_links.database, "variants", nullptr,
        [this] { return discardResult(getAllProductAttributeVariantsSQL()); }, nullptr);
    // While records arrive, the whole product table is read back at most
    // every 250 ms, and never for more than a fifth of the time: reading
    // back ten thousand rows costs the UI thread tens of milliseconds.
    m_products->setReadSpacing(std::chrono::milliseconds(250), 4);
    for (CatalogueTableBase *table : std::initializer_list<CatalogueTableBase *>{m_products.get(), m_attributes.get(),
                                                                                  m_variants.get()})
        connect(table, &CatalogueTableBase::settled, this, [this] {
            // Each table reports only for itself, so the signal goes on only when the other two
            // are settled as well. It can be emitted again after a later download.
            if (isSettled())
                emit settled();
        });
    // A picture stored after the products were read shows from then on.
    if (m_links.images)
        connect(m_links.images, &ImageStore::fetchEnded, this, [this](const QString &, const QString &path, bool failed) {
            if (failed)
                return;
            // Only a path that a read has registered and found without a file is of interest. An
            // unknown path is looked up by resolvePictures() when its product is read, and one
            // with a URL already has nothing to change.
            const auto known = m_pictureUrls.find(path);
            if (known == m_pictureUrls.end() || !known->isEmpty())
                return;
            *known = ImageStore::pictureUrl(path);
            // The lookup may still come back empty; the entry then stays open for the next read or
            // fetch.
            if (!known->isEmpty())
                emit pictureReady(path);
        });
}

// Without a profile, a loaded user or a branch id, the request carries the word "null" and is
// still sent. Branch 7 gives "7".
QString ProductProvider::branchIdText() const {
    ProfileProvider *profile = m_links.profile;
    if (!profile || !profile->userInfoModel() || !profile->userInfoModel()->branchId)
        return QStringLiteral("null");
    return QString::number(*profile->userInfoModel()->branchId);
}

QCoro::Task<ResponseModel> ProductProvider::getProductList() {
    m_isLoading = true;
    emit changed();
    // The QPointer turns null if the provider is destroyed during the wait. It has to be tested
    // after the co_await and before any member is used, or freed memory would be touched.
    QPointer<ProductProvider> self(this);
    const ApiResponse response = co_await m_repo->getProductList(branchIdText());
    if (!self)
        co_return ResponseModel{};
    ResponseModel result;
    if (response.isOk()) {
        // arrayBody() throws on such a body and the lines after it are skipped, so the loading
        // flag has to be cleared before the call.
        if (!response.response->body.is_array()) {
            m_isLoading = false; // the list is not loading any more, whoever catches this
            emit changed();
        }
        const auto &elements = arrayBody(response);
        QString baseUrl;
        ConfigProvider *config = m_links.config;
        if (config && config->configModel() && config->configModel()->baseUrls &&
            config->configModel()->baseUrls->productImageUrl)
            baseUrl = *config->configModel()->baseUrls->productImageUrl;
        // The picture step captures the store pointer and the address by value, so it does not
        // need the provider or this coroutine's locals while it runs.
        m_products->store(elements, [images = m_links.images, baseUrl](ProductModel product) {
            return withPicture(images, baseUrl, std::move(product));
        });
        // Success means the answer was accepted. Records can still fail in their own steps, which
        // failedProductSteps() counts.
        result.isSuccess = true;
    } else {
        result.message = response.message();
        qCDebug(lcNet) << "product list not loaded:" << result.message;
    }
    m_isLoading = false;
    emit changed();
    co_return result;
}

// Leaves the loading flag alone, which belongs to the products. A body that is not an array throws
// FormatError to whoever awaits this task.
QCoro::Task<ResponseModel> ProductProvider::getAllProductAttributes() {
    emit changed();
    QPointer<ProductProvider> self(this);
    const ApiResponse response = co_await m_repo->getAllProductAttributes(branchIdText());
    if (!self)
        co_return ResponseModel{};
    ResponseModel result;
    if (response.isOk()) {
        m_attributes->store(arrayBody(response));
        result.isSuccess = true;
    } else {
        result.message = response.message();
    }
    emit changed();
    co_return result;
}

// Works as getAllProductAttributes() does, with the variants table. The list itself changes when
// that table runs its re-read.
QCoro::Task<ResponseModel> ProductProvider::getAllProductAttributeVariants() {
    emit changed();
    QPointer<ProductProvider> self(this);
    const ApiResponse response = co_await m_repo->getAllProductAttributeVariants(branchIdText());
    if (!self)
        co_return ResponseModel{};
    ResponseModel result;
    if (response.isOk()) {
        m_variants->store(arrayBody(response));
        result.isSuccess = true;
    } else {
        result.message = response.message();
    }
    emit changed();
    co_return result;
}

bool ProductProvider::isSettled() const {
    return m_products->isSettled() && m_attributes->isSettled() && m_variants->isSettled();
}

// getProductsSQL() has filled the list, names and pictures before the signal goes out. The guard
// is tested again here because the provider may have gone during the read, in which case the inner
// call returns normally.
QCoro::Task<void> ProductProvider::rereadProducts() {
    QPointer<ProductProvider> self(this);
    (void)co_await getProductsSQL();
    if (self)
        emit productsReread();
}

QCoro::Task<std::vector<ProductModel>> ProductProvider::getProductsSQL() {
    m_isLoading = true;
    emit changed();
    QPointer<ProductProvider> self(this);
    std::vector<SqlRow> rows = co_await m_links.database->select("SELECT * FROM products");
    // Conversion uses only locals, so it may run before the guard is tested, and the caller gets
    // the products even if the provider is gone.
    std::vector<ProductModel> products = readRows<ProductModel>(rows);
    if (!self)
        co_return products;
    m_productList = products;
    // Entry i of m_lowerNames belongs to entry i of m_productList. A product without a name
    // therefore adds an empty string instead of being skipped: "Tea", no name, "Cake" give "tea",
    // "", "cake".
    m_lowerNames.clear();
    m_lowerNames.reserve(m_productList.size());
    for (const ProductModel &product : m_productList)
        m_lowerNames.push_back(product.name.value_or(QString()).toLower());
    // Needs the new m_productList, and runs before changed() so that whoever redraws on the signal
    // finds the URLs ready.
    resolvePictures();
    m_isLoading = false;
    emit changed();
    co_return products;
}

// The list is replaced only if the provider still exists; the records are returned either way.
QCoro::Task<std::vector<Attribute>> ProductProvider::getAllProductAttributesSQL() {
    QPointer<ProductProvider> self(this);
    std::vector<SqlRow> rows = co_await m_links.database->select("SELECT * FROM attributes");
    std::vector<Attribute> attributes = readRows<Attribute>(rows);
    if (self)
        m_attributeList = attributes;
    co_return attributes;
}

QCoro::Task<std::vector<Variant>> ProductProvider::getAllProductAttributeVariantsSQL() {
    QPointer<ProductProvider> self(this);
    std::vector<SqlRow> rows = co_await m_links.database->select("SELECT * FROM variants");
    std::vector<Variant> variants = readRows<Variant>(rows);
    if (self)
        m_variantList = variants;
    co_return variants;
}

// Looking up a path also enters it in m_pictureUrls, with an empty URL when there is no file yet.
// That empty entry is what lets the fetchEnded handler recognise the path later.
void ProductProvider::resolvePictures() {
    for (const ProductModel &product : m_productList) {
        if (!product.imageLocalPath)
            continue;
        // A picture file, once found, stays: the store never removes one, so
        // only paths without a file yet are checked again.
        QUrl &url = m_pictureUrls[*product.imageLocalPath];
        if (url.isEmpty())
            url = ImageStore::pictureUrl(product.imageLocalPath);
    }
}

// value() gives an empty URL for a path not in the hash and adds no entry.
QUrl ProductProvider::pictureUrl(const ProductModel &product) const {
    return product.imageLocalPath ? m_pictureUrls.value(*product.imageLocalPath) : QUrl();
}

// The pointer leads into m_productList and dangles once the next product read replaces the list,
// so it must not be kept across a co_await.
const ProductModel *ProductProvider::productById(qint64 id) const {
    for (const ProductModel &product : m_productList)
        if (product.id == id)
            return &product;
    return nullptr;
}

// Scans the whole variant list and returns copies in list order; an attribute without variants
// gives an empty vector.
std::vector<Variant> ProductProvider::getProductsAttributesVariants(qint64 attributeId) const {
    std::vector<Variant> out;
    for (const Variant &variant : m_variantList)
        if (variant.productAttributeId == attributeId)
            out.push_back(variant);
    return out;
}

} // namespace brimvale
