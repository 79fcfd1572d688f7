/*
 * Turns taps and keys on the selling page into calls on the linked objects and keeps no selling
 * state itself. The product's attribute list decides whether a tap opens the details dialog or
 * adds a cart line at once, and whether a cart line can be edited. The links are used without a
 * null test, so they must be set before an action runs.
 */
#include "home_controller.h"

#include "provider/cart_provider.h"
#include "provider/product_provider.h"

namespace brimvale {

HomeController::HomeController(QObject *parent)
    : HomeController(Links{}, parent) {}

HomeController::HomeController(Links links, QObject *parent)
    : QObject(parent)
    , m_links(links) {}

void HomeController::selectCategory(qint64 categoryId) { m_links.selling->saveCategoryId(categoryId); }

void HomeController::search(const QString &text) { m_links.selling->filterProductsByCategory(std::nullopt, text); }

bool HomeController::tapProduct(qint64 productId) {
    const ProductModel *product = m_links.products->productById(productId);
    // A product without a usable price is shown as not available: no dialog, no line.
    if (!product || !product->hasUsablePrice())
        return false;
    m_links.selling->getProductsAttributes(productId);
    // The list belongs to the selling state, not to the product, so the call above has to come
    // first.
    if (!m_links.selling->productAttributeList().empty()) {
        m_links.navigator->showDialog(QStringLiteral("ProductDetailsDialog"), {{QStringLiteral("productId"), productId}});
        return true;
    }
    m_links.cart->saveToCartList(m_links.cart->lineForProduct(*product));
    // False says only that no dialog opened; the line has been added.
    return false;
}

bool HomeController::editLine(qint64 lineId) {
    const CartModel *line = m_links.cart->findLine(lineId);
    if (!line || !line->product.id)
        return false;
    const qint64 productId = *line->product.id;
    m_links.selling->getProductsAttributes(productId);
    if (m_links.selling->productAttributeList().empty())
        return false;
    m_links.navigator->showDialog(QStringLiteral("ProductDetailsDialog"),
                                  {{QStringLiteral("productId"), productId}, {QStringLiteral("lineId"), lineId}});
    return true;
}

bool HomeController::sellShown(int index) {
    const auto &shown = m_links.selling->filteredProductList();
    // With 5 products shown, 4 taps the last, while 5 and -1 are refused, as is a product without
    // an id.
    if (index < 0 || size_t(index) >= shown.size() || !shown[size_t(index)].id)
        return false;
    return tapProduct(*shown[size_t(index)].id);
}

} // namespace brimvale
