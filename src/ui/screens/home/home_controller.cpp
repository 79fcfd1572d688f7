#include "home_controller.h"

#include "app_root.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"

namespace brimvale {

HomeController::HomeController(QObject *parent)
    : HomeController(Links{AppRoot::current()->providers().get<ProductProvider>(),
                           AppRoot::current()->providers().get<CategoryProvider>(),
                           AppRoot::current()->providers().get<CartProvider>(), &AppRoot::current()->navigator()},
                     parent) {}

HomeController::HomeController(Links links, QObject *parent)
    : QObject(parent)
    , m_links(links) {}

void HomeController::selectCategory(qint64 categoryId) { m_links.categories->saveCategoryId(categoryId); }

void HomeController::search(const QString &text) { m_links.products->filterProductsByCategory(std::nullopt, text); }

bool HomeController::tapProduct(qint64 productId) {
    const ProductModel *product = m_links.products->productById(productId);
    if (!product)
        return false;
    m_links.products->getProductsAttributes(productId);
    if (!m_links.products->productAttributeList().empty()) {
        m_links.navigator->showDialog(QStringLiteral("ProductDetailsDialog"), {{QStringLiteral("productId"), productId}});
        return true;
    }
    m_links.cart->saveToCartList(m_links.cart->lineForProduct(*product));
    return false;
}

bool HomeController::editLine(qint64 lineId) {
    const auto &lines = m_links.cart->cartList();
    const auto line = std::find_if(lines.begin(), lines.end(), [lineId](const CartModel &l) { return l.id == lineId; });
    if (line == lines.end() || !line->product.id)
        return false;
    const qint64 productId = *line->product.id;
    m_links.products->getProductsAttributes(productId);
    if (m_links.products->productAttributeList().empty())
        return false;
    m_links.navigator->showDialog(QStringLiteral("ProductDetailsDialog"),
                                  {{QStringLiteral("productId"), productId}, {QStringLiteral("lineId"), lineId}});
    return true;
}

bool HomeController::submitSearch() {
    const auto &shown = m_links.products->filteredProductList();
    if (shown.size() != 1 || !shown.front().id)
        return false;
    tapProduct(*shown.front().id);
    return true;
}

} // namespace brimvale
