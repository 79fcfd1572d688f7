#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

namespace brimvale {

class CartProvider;
class CategoryProvider;
class ProductProvider;
struct ProductModel;

/// A picture path from the catalogue as a URL for an Image, or an empty URL
/// when there is no such file (a missing picture shows the placeholder).
[[nodiscard]] QUrl pictureUrl(const std::optional<QString> &path);
/// The unit price of `product` after its own discount.
[[nodiscard]] double discountedUnitPrice(const ProductModel &product);

/// The products of the selected category (narrowed by the search) for the
/// product grid. Rebuilt when the product holder rebuilds its filtered list.
class ProductGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ProductIdRole = Qt::UserRole + 1, NameRole, ImageRole, PriceTextRole, OldPriceTextRole };

    explicit ProductGridModel(QObject *parent = nullptr);
    explicit ProductGridModel(ProductProvider *products, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

signals:
    void countChanged();

private:
    void sync();

    QPointer<ProductProvider> m_products;
    quint64 m_generation = 0;
};

/// The categories for the category bar, with the selected one marked.
class CategoryBarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { CategoryIdRole = Qt::UserRole + 1, NameRole, IconRole, SelectedRole };

    explicit CategoryBarModel(QObject *parent = nullptr);
    explicit CategoryBarModel(CategoryProvider *categories, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();

    QPointer<CategoryProvider> m_categories;
    int m_rows = 0;
    std::optional<qint64> m_selected;
};

/// The cart lines for the checkout panel.
class CartLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { LineIdRole = Qt::UserRole + 1, NameRole, ImageRole, PriceTextRole, QuantityRole };

    explicit CartLinesModel(QObject *parent = nullptr);
    explicit CartLinesModel(CartProvider *cart, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

signals:
    void countChanged();

private:
    void sync();

    QPointer<CartProvider> m_cart;
    int m_rows = 0;
};

} // namespace brimvale
