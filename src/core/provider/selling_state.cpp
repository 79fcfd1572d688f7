#include "selling_state.h"

#include "provider/category_provider.h"
#include "provider/product_provider.h"

#include <algorithm>

namespace brimvale {

SellingState::SellingState(ProductProvider &products, CategoryProvider &categories, QObject *parent)
    : QObject(parent)
    , m_products(products)
    , m_categories(categories) {
    connect(&categories, &CategoryProvider::categoriesRead, this, &SellingState::selectFirstCategory);
    connect(&products, &ProductProvider::productsReread, this, [this] { filterProductsByCategory(); });
    selectFirstCategory();
}

void SellingState::selectFirstCategory() {
    const auto &categories = m_categories.categoryList();
    if (!categories.empty() && categories.front().id)
        saveCategoryId(*categories.front().id);
}

void SellingState::saveCategoryId(qint64 id) {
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
    std::vector<ProductModel> filtered;
    for (size_t i = 0; i < products.size(); ++i) {
        const ProductModel &product = products[i];
        if (std::find(product.categoryIds.begin(), product.categoryIds.end(), *catId) == product.categoryIds.end())
            continue;
        if (!needle.isEmpty() && !lowerNames[i].contains(needle))
            continue;
        filtered.push_back(product);
    }
    m_filteredProductList = std::move(filtered);
    m_shownCategoryId = catId;
    m_shownSearch = needle;
    ++m_filterGeneration;
    emit changed();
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
