#pragma once

#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"

#include "models/snapshot_list_model.h"

#include <QAbstractListModel>
#include <QMultiHash>
#include <QPointer>
#include <QQmlEngine>

namespace brimvale {

/// A picture path from the catalogue as a URL for an Image, or an empty URL
/// when there is no such file (a missing picture shows the placeholder).
[[nodiscard]] QUrl pictureUrl(const std::optional<QString> &path);
/// The unit price of `product` after its own discount.
[[nodiscard]] double discountedUnitPrice(const ProductModel &product);

/// The products of the selected category, or a search's results across the
/// menu (each with the category it is sold under), for the product grid. Rebuilt when the selling state rebuilds its filtered list.
class ProductGridModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Whose list the grid shows, and where the tiles' pictures are looked up
    /// (set by the page).
    Q_PROPERTY(brimvale::SellingState *selling READ selling WRITE setSelling NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::ProductProvider *products READ products WRITE setProducts NOTIFY linksChanged REQUIRED)
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        ImageRole,
        PriceTextRole,
        OldPriceTextRole,
        CategoryNameRole,
        AvailableRole ///< the product can be sold (ProductModel::hasUsablePrice)
    };

    /// Empty until the page sets the links.
    explicit ProductGridModel(QObject *parent = nullptr);
    ProductGridModel(SellingState *selling, ProductProvider *products, QObject *parent = nullptr);

    [[nodiscard]] SellingState *selling() const { return m_selling; }
    void setSelling(SellingState *selling);
    [[nodiscard]] ProductProvider *products() const { return m_products; }
    void setProducts(ProductProvider *products);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

signals:
    void countChanged();
    void linksChanged();

private:
    void sync();
    void reset();

    QPointer<SellingState> m_selling;
    QPointer<ProductProvider> m_products;
    quint64 m_generation = 0;
    /// The category and search the rows were made for.
    std::optional<qint64> m_viewCategoryId;
    QString m_viewSearch;
    std::vector<ProductModel> m_rows;
    /// The rows showing each picture path, to tell them when it is stored.
    QMultiHash<QString, int> m_rowsByPicture;
    /// Rows whose picture was downloaded but cannot be shown yet, and whether
    /// the log last said that none (1) or some (2) wait.
    int m_waitingPictures = 0;
    int m_pictureReport = 0;
    [[nodiscard]] bool waitsForPicture(const ProductModel &product) const;
    void indexPictures();
    void reportPictures();
};

/// The categories for the category bar, with the selected one marked.
class CategoryBarModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    /// The categories shown, and which of them is selected (set by the page).
    Q_PROPERTY(brimvale::CategoryProvider *categories READ categories WRITE setCategories NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::SellingState *selling READ selling WRITE setSelling NOTIFY linksChanged REQUIRED)
public:
    enum Role { CategoryIdRole = Qt::UserRole + 1, NameRole, IconRole, SelectedRole };

    /// Empty until the page sets the links.
    explicit CategoryBarModel(QObject *parent = nullptr);
    CategoryBarModel(CategoryProvider *categories, SellingState *selling, QObject *parent = nullptr);

    [[nodiscard]] CategoryProvider *categories() const { return m_categories; }
    void setCategories(CategoryProvider *categories);
    [[nodiscard]] SellingState *selling() const { return m_selling; }
    void setSelling(SellingState *selling);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void linksChanged();

private:
    void sync();

    struct Row {
        CategoryModel category;
        bool selected = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    QPointer<CategoryProvider> m_categories;
    QPointer<SellingState> m_selling;
    std::vector<Row> m_rows;
};

/// The cart lines for the checkout panel.
class CartLinesModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The cart shown (set by the page).
    Q_PROPERTY(brimvale::CartProvider *cart READ cart WRITE setCart NOTIFY linksChanged REQUIRED)
public:
    enum Role { LineIdRole = Qt::UserRole + 1, NameRole, ImageRole, PriceTextRole, QuantityRole, OptionsTextRole, NoteRole };

    /// Empty until the page sets the cart.
    explicit CartLinesModel(QObject *parent = nullptr);
    explicit CartLinesModel(CartProvider *cart, QObject *parent = nullptr);

    [[nodiscard]] CartProvider *cart() const { return m_cart; }
    void setCart(CartProvider *cart);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }
    /// The id of the line at `row`, or 0.
    Q_INVOKABLE double lineIdAt(int row) const;
    /// The row of the line with `lineId`, or -1.
    Q_INVOKABLE int rowOf(double lineId) const;

    /// The chosen options of `line`, in the order they were chosen ("Large · Bacon · Egg").
    [[nodiscard]] static QString optionsText(const CartModel &line);

signals:
    void countChanged();
    void linksChanged();

private:
    void sync();

    QPointer<CartProvider> m_cart;
    std::vector<CartModel> m_rows;
};

} // namespace brimvale
