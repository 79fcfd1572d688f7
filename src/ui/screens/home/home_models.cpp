#include "home_models.h"

#include "app_root.h"
#include "data/helper/image_store.h"
#include "helper/price_converter.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"

#include <QUrl>

namespace brimvale {

QUrl pictureUrl(const std::optional<QString> &path) { return ImageStore::pictureUrl(path); }

double discountedUnitPrice(const ProductModel &product) {
    return PriceConverter::convertWithDiscount(product.discountType.value_or(QStringLiteral("amount")),
                                               product.price.value_or(0), product.discount.value_or(0));
}

// Products

ProductGridModel::ProductGridModel(QObject *parent)
    : ProductGridModel(AppRoot::current()->providers().get<ProductProvider>(), parent) {}

ProductGridModel::ProductGridModel(ProductProvider *products, QObject *parent)
    : QAbstractListModel(parent)
    , m_products(products) {
    m_generation = m_products->filterGeneration();
    connect(m_products, &ProductProvider::changed, this, &ProductGridModel::sync);
}

void ProductGridModel::sync() {
    if (!m_products || m_products->filterGeneration() == m_generation)
        return;
    beginResetModel();
    m_generation = m_products->filterGeneration();
    endResetModel();
    emit countChanged();
}

int ProductGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_products ? 0 : int(m_products->filteredProductList().size());
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_products)
        return {};
    const ProductModel &product = m_products->filteredProductList()[size_t(index.row())];
    switch (role) {
    case ProductIdRole: return product.id.value_or(0);
    case NameRole: return product.name.value_or(QString());
    case ImageRole: return m_products->pictureUrl(product);
    case PriceTextRole: return PriceConverter::convertPrice(discountedUnitPrice(product));
    case OldPriceTextRole: {
        const double price = product.price.value_or(0);
        return price > discountedUnitPrice(product) ? PriceConverter::convertPrice(price) : QString();
    }
    default: return {};
    }
}

QHash<int, QByteArray> ProductGridModel::roleNames() const {
    return {{ProductIdRole, "productId"}, {NameRole, "name"}, {ImageRole, "image"},
            {PriceTextRole, "priceText"}, {OldPriceTextRole, "oldPriceText"}};
}

// Categories

CategoryBarModel::CategoryBarModel(QObject *parent)
    : CategoryBarModel(AppRoot::current()->providers().get<CategoryProvider>(), parent) {}

CategoryBarModel::CategoryBarModel(CategoryProvider *categories, QObject *parent)
    : QAbstractListModel(parent)
    , m_categories(categories) {
    m_rows = int(m_categories->categoryList().size());
    m_selected = m_categories->selectedCategoryId();
    connect(m_categories, &CategoryProvider::changed, this, &CategoryBarModel::sync);
}

void CategoryBarModel::sync() {
    if (!m_categories)
        return;
    // The list is re-read whole; reset it when its size changed, otherwise
    // only tell what may have changed.
    const int rows = int(m_categories->categoryList().size());
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        m_selected = m_categories->selectedCategoryId();
        endResetModel();
        return;
    }
    m_selected = m_categories->selectedCategoryId();
    if (rows > 0)
        emit dataChanged(index(0), index(rows - 1));
}

int CategoryBarModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant CategoryBarModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_categories ||
        size_t(index.row()) >= m_categories->categoryList().size())
        return {};
    const CategoryModel &category = m_categories->categoryList()[size_t(index.row())];
    switch (role) {
    case CategoryIdRole: return category.id.value_or(0);
    case NameRole: return category.name.value_or(QString());
    case IconRole: return pictureUrl(category.icon);
    case SelectedRole: return category.id.has_value() && category.id == m_selected;
    default: return {};
    }
}

QHash<int, QByteArray> CategoryBarModel::roleNames() const {
    return {{CategoryIdRole, "categoryId"}, {NameRole, "name"}, {IconRole, "iconUrl"}, {SelectedRole, "selected"}};
}

// Cart lines

CartLinesModel::CartLinesModel(QObject *parent)
    : CartLinesModel(AppRoot::current()->providers().get<CartProvider>(), parent) {}

CartLinesModel::CartLinesModel(CartProvider *cart, QObject *parent)
    : QAbstractListModel(parent)
    , m_cart(cart) {
    m_rows = int(m_cart->cartList().size());
    connect(m_cart, &CartProvider::changed, this, &CartLinesModel::sync);
}

void CartLinesModel::sync() {
    if (!m_cart)
        return;
    const int rows = int(m_cart->cartList().size());
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
    } else if (rows > 0) {
        emit dataChanged(index(0), index(rows - 1));
    }
}

int CartLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant CartLinesModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_cart || size_t(index.row()) >= m_cart->cartList().size())
        return {};
    const CartModel &line = m_cart->cartList()[size_t(index.row())];
    switch (role) {
    case LineIdRole: return line.id;
    case NameRole: return line.product.name.value_or(QString());
    case ImageRole: return pictureUrl(line.product.imageLocalPath);
    case PriceTextRole:
        return PriceConverter::convertPrice(discountedUnitPrice(line.product) * double(line.quantity) +
                                            readNumber(line.variantsPrice));
    case QuantityRole: return line.quantity;
    default: return {};
    }
}

QHash<int, QByteArray> CartLinesModel::roleNames() const {
    return {{LineIdRole, "lineId"}, {NameRole, "name"}, {ImageRole, "image"}, {PriceTextRole, "priceText"},
            {QuantityRole, "quantity"}};
}

} // namespace brimvale
