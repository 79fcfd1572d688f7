#pragma once

#include "navigation/navigator.h"
#include "page_link.h"
#include "provider/cart_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"

#include <QObject>
#include <QQmlEngine>

namespace brimvale {

/// The selling page's actions: choosing a category, searching, and a tap on
/// a product (the details dialog for a product with attributes, otherwise a
/// new cart line).
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::SellingState *selling READ selling WRITE setSelling REQUIRED)
    Q_PROPERTY(brimvale::ProductProvider *products READ products WRITE setProducts REQUIRED)
    Q_PROPERTY(brimvale::CartProvider *cart READ cart WRITE setCart REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
public:
    struct Links {
        SellingState *selling = nullptr;
        ProductProvider *products = nullptr;
        CartProvider *cart = nullptr;
        Navigator *navigator = nullptr;
    };

    /// Nothing to work with until the page sets the links.
    explicit HomeController(QObject *parent = nullptr);
    HomeController(Links links, QObject *parent = nullptr);

    BRIMVALE_PAGE_LINK(SellingState, selling, setSelling)
    BRIMVALE_PAGE_LINK(ProductProvider, products, setProducts)
    BRIMVALE_PAGE_LINK(CartProvider, cart, setCart)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)

    Q_INVOKABLE void selectCategory(qint64 categoryId);
    /// Filters the selected category's products by `text` as typed.
    Q_INVOKABLE void search(const QString &text);
    /// A tap on a product tile. Returns true when the details dialog opened.
    /// A product that is not available (no usable price) is not sold.
    Q_INVOKABLE bool tapProduct(qint64 productId);
    /// A tap on a cart line: the details dialog edits it when its product
    /// has attributes. Returns true when the dialog opened.
    Q_INVOKABLE bool editLine(qint64 lineId);
    /// Enter in the search field: taps the shown product at `index` (the
    /// highlighted one). Returns true when the details dialog opened.
    Q_INVOKABLE bool sellShown(int index);

private:
    Links m_links;
};

} // namespace brimvale
