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
    m_categoryNames.clear();
    for (const CategoryModel &category : categories)
        if (category.id)
            m_categoryNames.insert(*category.id, category.name.value_or(QString()));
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
    const auto inCategory = [&catId](const ProductModel &product) {
        return std::find(product.categoryIds.begin(), product.categoryIds.end(), *catId) != product.categoryIds.end();
    };
    std::vector<ProductModel> filtered;
    if (needle.isEmpty()) {
        for (const ProductModel &product : products)
            if (inCategory(product))
                filtered.push_back(product);
    } else {
        // A search looks through the whole menu: the category's matches
        // come first, then the others, each in menu order.
        std::vector<size_t> elsewhere;
        for (size_t i = 0; i < products.size(); ++i) {
            if (!lowerNames[i].contains(needle))
                continue;
            if (inCategory(products[i]))
                filtered.push_back(products[i]);
            else
                elsewhere.push_back(i);
        }
        filtered.reserve(filtered.size() + elsewhere.size());
        for (const size_t i : elsewhere)
            filtered.push_back(products[i]);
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
