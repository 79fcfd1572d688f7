#pragma once

#include "data/model/attribute_model.h"
#include "data/model/product_model.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace brimvale {

class CategoryProvider;
class ProductProvider;

/// How well a lower-cased product name matches a lower-cased search: 0 the
/// whole name, 1 its start, 2 the start of a later word, 3 anywhere else;
/// nothing when the name does not contain the search.
[[nodiscard]] std::optional<int> searchRank(const QString &lowerName, const QString &needle);

/// What the selling page shows of the catalogue: the selected category, the
/// products of it that match the search, and the options of the tapped
/// product. The catalogue holders only download and read the tables; this
/// follows their reads.
///
/// Every read of the categories selects the first category (and shows its
/// products without a search); a download's re-read of the products shows
/// the selected category's products again, so the page never keeps a list
/// made from part of them.
class SellingState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SellingState)
    Q_PROPERTY(qint64 selectedCategoryId READ selectedCategoryIdOrZero NOTIFY changed)
    Q_PROPERTY(int filteredProductCount READ filteredProductCount NOTIFY changed)
public:
    /// Starts from what the holders hold: the first category, when there is one.
    SellingState(ProductProvider &products, CategoryProvider &categories, QObject *parent = nullptr);

    [[nodiscard]] std::optional<qint64> selectedCategoryId() const { return m_selectedCategoryId; }
    [[nodiscard]] qint64 selectedCategoryIdOrZero() const { return m_selectedCategoryId.value_or(0); }
    [[nodiscard]] const std::vector<ProductModel> &filteredProductList() const { return m_filteredProductList; }
    [[nodiscard]] int filteredProductCount() const { return int(m_filteredProductList.size()); }
    /// Goes up each time filteredProductList is rebuilt.
    [[nodiscard]] quint64 filterGeneration() const { return m_filterGeneration; }
    /// The category and the lower-cased search the shown list was made for
    /// (a re-read of the products makes the same view again).
    [[nodiscard]] std::optional<qint64> shownCategoryId() const { return m_shownCategoryId; }
    [[nodiscard]] const QString &shownSearch() const { return m_shownSearch; }
    /// The attributes of the product last passed to getProductsAttributes.
    [[nodiscard]] const std::vector<Attribute> &productAttributeList() const { return m_productAttributeList; }

    /// Selects `id` and shows its products (no search).
    Q_INVOKABLE void saveCategoryId(qint64 id);
    /// Without a search, the products of `catId` (else the selected
    /// category). With one, every product of the menu whose lower-cased name
    /// contains the lower-cased `search`, best match first (searchRank), then
    /// those of that category, then in menu order.
    /// Unchanged when no category.
    void filterProductsByCategory(std::optional<qint64> catId = std::nullopt,
                                  std::optional<QString> search = std::nullopt);
    /// The search field's text, as typed.
    Q_INVOKABLE void search(const QString &text) { filterProductsByCategory(std::nullopt, text); }
    /// productAttributeList becomes the attributes of `productId`.
    void getProductsAttributes(qint64 productId);
    /// The name of the category `product` is shown under: the selected one
    /// when it is in it, else its first known category; empty when none.
    [[nodiscard]] QString categoryNameOf(const ProductModel &product) const;
    /// Whether the shown list is a search's (across the menu).
    [[nodiscard]] bool isSearching() const { return !m_shownSearch.isEmpty(); }
    /// The attributes of `productId`, in the order they were read.
    [[nodiscard]] std::vector<Attribute> attributesOf(qint64 productId) const;

signals:
    void changed();

private:
    void selectFirstCategory();

    ProductProvider &m_products;
    CategoryProvider &m_categories;
    std::optional<qint64> m_selectedCategoryId;
    std::vector<ProductModel> m_filteredProductList;
    quint64 m_filterGeneration = 0;
    std::optional<qint64> m_shownCategoryId;
    QString m_shownSearch;
    std::vector<Attribute> m_productAttributeList;
    QHash<qint64, QString> m_categoryNames;
};

} // namespace brimvale
