#include "home_models.h"

#include "data/helper/image_store.h"
#include "helper/price_converter.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "relink.h"

#include <QUrl>

namespace brimvale {

QUrl pictureUrl(const std::optional<QString> &path) { return ImageStore::pictureUrl(path); }

double discountedUnitPrice(const ProductModel &product) {
    return PriceConverter::convertWithDiscount(product.discountType.value_or(QStringLiteral("amount")),
                                               product.price.value_or(0), product.discount.value_or(0));
}

// Products

ProductGridModel::ProductGridModel(QObject *parent)
    : ProductGridModel(nullptr, nullptr, parent) {}

ProductGridModel::ProductGridModel(SellingState *selling, ProductProvider *products, QObject *parent)
    : QAbstractListModel(parent) {
    setProducts(products);
    setSelling(selling);
}

void ProductGridModel::setSelling(SellingState *selling) {
    if (!relink(m_selling, selling, this, [this](SellingState *next) {
            connect(next, &SellingState::changed, this, &ProductGridModel::sync);
        }))
        return;
    reset();
    emit linksChanged();
}

void ProductGridModel::setProducts(ProductProvider *products) {
    if (m_products == products)
        return;
    m_products = products;
    // The pictures are looked up in the new holder.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ImageRole});
    emit linksChanged();
}

void ProductGridModel::sync() {
    if (!m_selling || m_selling->filterGeneration() == m_generation)
        return;
    reset();
}

void ProductGridModel::reset() {
    beginResetModel();
    m_generation = m_selling ? m_selling->filterGeneration() : 0;
    endResetModel();
    emit countChanged();
}

int ProductGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_selling ? 0 : int(m_selling->filteredProductList().size());
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_selling)
        return {};
    const ProductModel &product = m_selling->filteredProductList()[size_t(index.row())];
    switch (role) {
    case ProductIdRole: return product.id.value_or(0);
    case NameRole: return product.name.value_or(QString());
    case ImageRole: return m_products ? QVariant(m_products->pictureUrl(product)) : QVariant(QUrl());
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
    : CategoryBarModel(nullptr, nullptr, parent) {}

CategoryBarModel::CategoryBarModel(CategoryProvider *categories, SellingState *selling, QObject *parent)
    : QAbstractListModel(parent) {
    setSelling(selling);
    setCategories(categories);
}

void CategoryBarModel::setCategories(CategoryProvider *categories) {
    if (!relink(m_categories, categories, this, [this](CategoryProvider *next) {
            connect(next, &CategoryProvider::changed, this, &CategoryBarModel::sync);
        }))
        return;
    beginResetModel();
    m_rows = m_categories ? int(m_categories->categoryList().size()) : 0;
    endResetModel();
    emit linksChanged();
}

void CategoryBarModel::setSelling(SellingState *selling) {
    if (!relink(m_selling, selling, this, [this](SellingState *next) {
            connect(next, &SellingState::changed, this, &CategoryBarModel::sync);
        }))
        return;
    sync();
    emit linksChanged();
}

void CategoryBarModel::sync() {
    const std::optional<qint64> selected = m_selling ? m_selling->selectedCategoryId() : std::nullopt;
    if (!m_categories) {
        m_selected = selected;
        return;
    }
    // The list is re-read whole; reset it when its size changed, otherwise
    // only tell what may have changed.
    const int rows = int(m_categories->categoryList().size());
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        m_selected = selected;
        endResetModel();
        return;
    }
    m_selected = selected;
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
    : CartLinesModel(nullptr, parent) {}

CartLinesModel::CartLinesModel(CartProvider *cart, QObject *parent)
    : QAbstractListModel(parent) {
    setCart(cart);
}

void CartLinesModel::setCart(CartProvider *cart) {
    if (!relink(m_cart, cart, this, [this](CartProvider *next) {
            connect(next, &CartProvider::changed, this, &CartLinesModel::sync);
        }))
        return;
    beginResetModel();
    m_rows = m_cart ? int(m_cart->cartList().size()) : 0;
    endResetModel();
    emit countChanged();
    emit linksChanged();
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
