#pragma once

#include <QObject>
#include <QQmlEngine>

namespace brimvale {

class CartProvider;
class CategoryProvider;
class Navigator;
class ProductProvider;

/// The selling page's actions: choosing a category, searching, and a tap on
/// a product (the details dialog for a product with attributes, otherwise a
/// new cart line).
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    struct Links {
        ProductProvider *products = nullptr;
        CategoryProvider *categories = nullptr;
        CartProvider *cart = nullptr;
        Navigator *navigator = nullptr;
    };

    explicit HomeController(QObject *parent = nullptr);
    HomeController(Links links, QObject *parent = nullptr);

    Q_INVOKABLE void selectCategory(qint64 categoryId);
    /// Filters the selected category's products by `text` as typed.
    Q_INVOKABLE void search(const QString &text);
    /// A tap on a product tile. Returns true when the details dialog opened.
    Q_INVOKABLE bool tapProduct(qint64 productId);
    /// A tap on a cart line: the details dialog edits it when its product
    /// has attributes. Returns true when the dialog opened.
    Q_INVOKABLE bool editLine(qint64 lineId);
    /// Enter in the search field: with exactly one product shown, taps it
    /// (a scanned barcode then sells at once). Returns whether it did.
    Q_INVOKABLE bool submitSearch();

private:
    Links m_links;
};

} // namespace brimvale
