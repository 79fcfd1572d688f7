/*
 * Keeps the product list of the selling page in step with the catalogue holders. A read of the
 * categories leads through selectFirstCategory and saveCategoryId to filterProductsByCategory,
 * while a re-read of the products goes straight to that filter. The filter rebuilds the list along
 * with the category, search and generation that describe it, then emits changed.
 */
#include "selling_state.h"

#include "provider/category_provider.h"
#include "provider/product_provider.h"

#include <algorithm>
#include <tuple>

namespace brimvale {

// With the search "tea", the name "tea" gives 0, "teapot" 1, "iced tea" 2 and "steak" 3.
std::optional<int> searchRank(const QString &lowerName, const QString &needle) {
    if (lowerName == needle)
        return 0;
    qsizetype at = lowerName.indexOf(needle);
    if (at < 0)
        return std::nullopt;
    if (at == 0)
        return 1;
    // A later occurrence may still start a word: in "steak tea" the match at 1 follows a letter,
    // but the one at 6 follows a space, so the rank is 2. A match at 0 has returned above, which
    // keeps at - 1 in range.
    for (; at >= 0; at = lowerName.indexOf(needle, at + 1))
        if (!lowerName.at(at - 1).isLetterOrNumber())
            return 2;
    return 3;
}

SellingState::SellingState(ProductProvider &products, CategoryProvider &categories, QObject *parent)
    : QObject(parent)
    , m_products(products)
    , m_categories(categories) {
    connect(&categories, &CategoryProvider::categoriesRead, this, &SellingState::selectFirstCategory);
    connect(&products, &ProductProvider::productsReread, this, [this] { filterProductsByCategory(); });
    // The categories may have been read before this object connected, so the first selection can't
    // wait for the signal.
    selectFirstCategory();
}

void SellingState::selectFirstCategory() {
    const auto &categories = m_categories.categoryList();
    m_categoryNames.clear();
    for (const CategoryModel &category : categories)
        if (category.id)
            m_categoryNames.insert(*category.id, category.name.value_or(QString()));
    // An empty list, or a first category without an id, leaves the earlier selection in place.
    if (!categories.empty() && categories.front().id)
        saveCategoryId(*categories.front().id);
}

void SellingState::saveCategoryId(qint64 id) {
    // Set before filtering, because the filter emits changed itself and listeners would otherwise
    // read the old selection.
    m_selectedCategoryId = id;
    filterProductsByCategory(id);
    emit changed();
}

void SellingState::filterProductsByCategory(std::optional<qint64> catId, std::optional<QString> search) {
    if (!catId)
        catId = m_selectedCategoryId;
    if (!catId)
        return;
    const auto &products = m_products.productList();
    const auto &lowerNames = m_products.lowerNames();
    const QString needle = search ? search->toLower() : QString();
    const auto inCategory = [&catId](const ProductModel &product) {
        return std::find(product.categoryIds.begin(), product.categoryIds.end(), *catId) != product.categoryIds.end();
    };
    std::vector<ProductModel> filtered;
    if (needle.isEmpty()) {
        for (const ProductModel &product : products)
            if (inCategory(product))
                filtered.push_back(product);
    } else {
        // A search looks through the whole menu, best match first, so the
        // same keys find the same first product whatever category is open.
        struct Hit {
            int rank;
            bool elsewhere;
            size_t index;
        };
        std::vector<Hit> hits;
        // Relies on lowerNames holding one entry per product, in the same order.
        for (size_t i = 0; i < products.size(); ++i)
            if (const auto rank = searchRank(lowerNames[i], needle))
                hits.push_back({*rank, !inCategory(products[i]), i});
        // false sorts before true, so at equal rank the category's own products lead. The unique
        // index settles the remaining ties, which keeps the order fixed although std::sort is not
        // stable.
        std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
            return std::tie(a.rank, a.elsewhere, a.index) < std::tie(b.rank, b.elsewhere, b.index);
        });
        filtered.reserve(hits.size());
        for (const Hit &hit : hits)
            filtered.push_back(products[hit.index]);
    }
    m_filteredProductList = std::move(filtered);
    m_shownCategoryId = catId;
    m_shownSearch = needle;
    ++m_filterGeneration;
    emit changed();
}

QString SellingState::categoryNameOf(const ProductModel &product) const {
    // The selected category when the product is in it, else its first
    // category the menu has.
    const auto &ids = product.categoryIds;
    // For a product in categories 3 and 7, a selected 7 gives the name of 7; a selected 5 falls
    // through to the loop, which gives the name of 3 if it is known.
    if (m_selectedCategoryId && std::find(ids.begin(), ids.end(), *m_selectedCategoryId) != ids.end())
        if (const auto name = m_categoryNames.constFind(*m_selectedCategoryId); name != m_categoryNames.cend())
            return *name;
    for (const qint64 id : ids)
        if (const auto name = m_categoryNames.constFind(id); name != m_categoryNames.cend())
            return *name;
    return {};
}

void SellingState::getProductsAttributes(qint64 productId) {
    m_productAttributeList = attributesOf(productId);
    emit changed();
}

std::vector<Attribute> SellingState::attributesOf(qint64 productId) const {
    std::vector<Attribute> out;
    for (const Attribute &attribute : m_products.attributeList())
        if (attribute.productId == productId)
            out.push_back(attribute);
    return out;
}

} // namespace brimvale
