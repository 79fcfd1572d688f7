#pragma once

#include "data/model/attribute_model.h"
#include "data/model/product_model.h"
#include "data/model/response/base/api_response.h"
#include "provider/catalogue_links.h"
#include "provider/catalogue_table.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace brimvale {

class ProductRepo;

/// The products, attributes and variants of the branch: downloaded into the
/// local tables (with the product pictures) and read back from them. What the
/// selling page shows of them is SellingState's.
class ProductProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int productCount READ productCount NOTIFY changed)
public:
    ~ProductProvider() override;
    ProductProvider(std::shared_ptr<ProductRepo> repo, CatalogueLinks links, QObject *parent = nullptr);

    [[nodiscard]] const std::vector<ProductModel> &productList() const { return m_productList; }
    [[nodiscard]] const std::vector<Attribute> &attributeList() const { return m_attributeList; }
    [[nodiscard]] const std::vector<Variant> &variantList() const { return m_variantList; }
    /// productList's names, lower-cased once per read (for the search).
    [[nodiscard]] const std::vector<QString> &lowerNames() const { return m_lowerNames; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] int productCount() const { return int(m_productList.size()); }
    /// The product with `id` in productList, or null.
    [[nodiscard]] const ProductModel *productById(qint64 id) const;
    /// What the tile of `product` shows: its local picture file as a URL, or
    /// an empty URL for the placeholder (see ImageStore::pictureUrl). Looked
    /// up, not checked on the disk: a stored path is checked when the products
    /// are read (until its file is found) and when the picture store stores
    /// its file.
    [[nodiscard]] QUrl pictureUrl(const ProductModel &product) const;

    // Downloads. Each completes once the answer is in and the per-record
    // steps (picture, insert, re-read) are started.
    [[nodiscard]] QCoro::Task<ResponseModel> getProductList();
    [[nodiscard]] QCoro::Task<ResponseModel> getAllProductAttributes();
    [[nodiscard]] QCoro::Task<ResponseModel> getAllProductAttributeVariants();

    // Table reads.
    [[nodiscard]] QCoro::Task<std::vector<ProductModel>> getProductsSQL();
    [[nodiscard]] QCoro::Task<std::vector<Attribute>> getAllProductAttributesSQL();
    [[nodiscard]] QCoro::Task<std::vector<Variant>> getAllProductAttributeVariantsSQL();

    [[nodiscard]] std::vector<Variant> getProductsAttributesVariants(qint64 attributeId) const;

    /// Per-record product steps still running (picture, insert).
    [[nodiscard]] int pendingProductSteps() const { return m_products->pendingSteps(); }
    /// No product step is running and no product re-read is in flight or pending.
    [[nodiscard]] bool productStepsSettled() const { return m_products->isSettled(); }
    /// Product steps of downloads that ended without storing their record.
    [[nodiscard]] int failedProductSteps() const { return m_products->failedSteps(); }
    /// The products of those steps, named (CatalogueTableBase::failedRecords).
    [[nodiscard]] const QStringList &failedProducts() const { return m_products->failedRecords(); }
    /// Attributes and variants of a download that could not be read or stored.
    [[nodiscard]] int failedAttributeSteps() const { return m_attributes->failedSteps(); }
    [[nodiscard]] int failedVariantSteps() const { return m_variants->failedSteps(); }
    /// Every step of every download has ended and the re-reads it asked for are done.
    [[nodiscard]] bool isSettled() const;
    /// Table re-reads run since creation (tests and benchmarks).
    [[nodiscard]] int productReadCount() const { return m_products->readCount(); }

signals:
    void changed();
    /// isSettled() became true.
    void settled();
    /// A download's re-read of the products ended: what is shown of them
    /// should be made again.
    void productsReread();
    /// The picture file at `path` (a product's imageLocalPath) was stored
    /// after the products were read: pictureUrl() gives it from now on.
    void pictureReady(const QString &path);

private:
    [[nodiscard]] QString branchIdText() const;
    /// The product re-read a download asks for, then productsReread.
    [[nodiscard]] QCoro::Task<void> rereadProducts();
    /// Checks the picture files of the products read that had none yet.
    void resolvePictures();

    std::shared_ptr<ProductRepo> m_repo;
    CatalogueLinks m_links;
    std::vector<ProductModel> m_productList;
    std::vector<Attribute> m_attributeList;
    std::vector<Variant> m_variantList;
    std::vector<QString> m_lowerNames; // productList's names, lower-cased once per read
    QHash<QString, QUrl> m_pictureUrls; // stored picture path → what a tile shows
    bool m_isLoading = false;
    std::unique_ptr<WriteWindow> m_writes;
    std::unique_ptr<CatalogueTable<ProductModel>> m_products;
    std::unique_ptr<CatalogueTable<Attribute>> m_attributes;
    std::unique_ptr<CatalogueTable<Variant>> m_variants;
};

} // namespace brimvale
