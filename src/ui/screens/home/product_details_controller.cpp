/*
 * Drives a dialog that picks a product's variants and quantity and turns them into a cart line.
 * The working selection and quantity live in the cart provider; the controller keeps the product
 * and line ids, a restoring flag and a revision counter. Calls from the dialog change the cart,
 * and the cart's changed signal comes back through here to refresh bindings. The ids have to be
 * set before open(), which resets the selection or refills it from the edited line, and add() then
 * builds the line from that selection.
 */
#include "product_details_controller.h"

#include "data/helper/helpers.h"
#include "data/helper/number_text.h"
#include "helper/price_converter.h"
#include "provider/cart_provider.h"
#include "provider/product_provider.h"
#include "relink.h"
#include "screens/home/home_models.h"

#include <QVariantMap>

namespace brimvale {

ProductDetailsController::ProductDetailsController(QObject *parent)
    : ProductDetailsController(Links{}, parent) {}

ProductDetailsController::ProductDetailsController(Links links, QObject *parent)
    : QObject(parent) {
    // These two are plain assignments, while the cart and the products go through their setters,
    // because those also connect to the provider's changed signal.
    m_links.selling = links.selling;
    m_links.navigator = links.navigator;
    setCart(links.cart);
    setProducts(links.products);
}

void ProductDetailsController::setCart(CartProvider *cart) {
    if (relink(m_links.cart, cart, this, [this](CartProvider *next) {
            connect(next, &CartProvider::changed, this, [this] {
                // Raised before the signal goes out, so a binding that reads selectionRevision in
                // response sees the new number and asks isChosen again. attributesChanged is left
                // out, which keeps the rows in place.
                ++m_selectionRevision;
                emit changed();
            });
        }))
        emit changed();
}

void ProductDetailsController::setProducts(ProductProvider *products) {
    if (relink(m_links.products, products, this, [this](ProductProvider *next) {
            connect(next, &ProductProvider::changed, this, [this] {
                // Both signals are needed: name, availability and attribute list are announced by
                // attributesChanged, the total by changed.
                emit attributesChanged();
                emit changed();
            });
        }))
    {
        emit attributesChanged();
        emit changed();
    }
}

// Empty while no selling state is linked, which the callers treat as a product without attributes.
std::vector<Attribute> ProductDetailsController::productAttributes() const {
    return m_links.selling ? m_links.selling->attributesOf(m_productId) : std::vector<Attribute>{};
}

// Announces the change even when the id is the same. The selection is left alone here; open()
// resets it.
void ProductDetailsController::setProductId(qint64 id) {
    m_productId = id;
    emit attributesChanged();
    emit changed();
}

QString ProductDetailsController::productName() const {
    const ProductModel *product = m_links.products ? m_links.products->productById(m_productId) : nullptr;
    return product ? product->name.value_or(QString()) : QString();
}

bool ProductDetailsController::available() const {
    const ProductModel *product = m_links.products ? m_links.products->productById(m_productId) : nullptr;
    return product && product->hasUsablePrice();
}

// Turns two positions into the attribute name and variant label by which the cart knows a choice.
// The positions count through the same lists that attributes() is built from. An index out of
// range or an attribute without an id gives false.
bool ProductDetailsController::isChosen(int attributeIndex, int variantIndex) const {
    const auto attributes = productAttributes();
    if (!m_links.cart || attributeIndex < 0 || size_t(attributeIndex) >= attributes.size())
        return false;
    const Attribute &attribute = attributes[size_t(attributeIndex)];
    if (!attribute.id)
        return false;
    const auto variants = m_links.products->getProductsAttributesVariants(*attribute.id);
    if (variantIndex < 0 || size_t(variantIndex) >= variants.size())
        return false;
    return m_links.cart->isChosen(attribute.name.value_or(QString()),
                                  variants[size_t(variantIndex)].variant.value_or(QString()));
}

void ProductDetailsController::setLineId(qint64 id) {
    m_lineId = id;
    emit changed();
}

void ProductDetailsController::open() {
    // The links are all set by now, whatever order the dialog set them in.
    emit attributesChanged();
    CartProvider &cart = *m_links.cart;
    // Cleared before the line is looked up, so choices left from an earlier product go away for
    // new and edited lines alike.
    cart.clearVariant();
    const CartModel *edited = m_lineId == 0 ? nullptr : cart.findLine(m_lineId);
    if (!edited) {
        cart.initQuantity(1);
        return;
    }
    // A copy, so the loop below reads stored choices that do not depend on the cart it is
    // changing.
    const CartModel line = *edited;
    cart.initQuantity(int(line.quantity));
    if (line.variants.empty())
        return;
    // The flag is up for the whole series of toggles and announced on both sides, so a reader of
    // restoring can tell these changes from the user's own. The early returns above come before
    // it, so it cannot stay raised.
    m_restoring = true;
    emit changed();
    // In the order of the product's attributes, with the prices the line
    // stored; a choice the attribute no longer offers is dropped.
    for (const Attribute &attribute : productAttributes()) {
        // Stored choices are matched by attribute name, not by id, so an attribute renamed since
        // the line was saved finds no entry and its choices are not restored.
        const QString name = attribute.name.value_or(QString());
        const auto entry = std::find_if(line.variants.begin(), line.variants.end(),
                                        [&](const SelectionEntry &e) { return e.attributeName == name; });
        if (entry == line.variants.end() || !attribute.id)
            continue;
        const auto offered = m_links.products->getProductsAttributesVariants(*attribute.id);
        for (const ChosenVariant &chosen : entry->selectedVariants) {
            const bool stillOffered = std::any_of(offered.begin(), offered.end(),
                                                  [&](const Variant &v) { return v.variant == chosen.variant; });
            if (stillOffered)
                cart.toggleVariant(name, chosen.variant, attribute.selectionType.value_or(QString()),
                                   chosen.additionalPrice);
        }
    }
    m_restoring = false;
    emit changed();
}

QVariantList ProductDetailsController::attributes() const {
    QVariantList out;
    for (const Attribute &attribute : productAttributes()) {
        const QString name = attribute.name.value_or(QString());
        QVariantList variants;
        // An attribute without an id is still listed, with no variants. Dropping it would shift
        // the positions that isChosen and toggle receive.
        if (attribute.id) {
            for (const Variant &variant : m_links.products->getProductsAttributesVariants(*attribute.id)) {
                const QString label = variant.variant.value_or(QString());
                // The chosen value is the state at the time the list is built; later choices do
                // not rebuild the list. A variant without a price is shown with an extra of 0.
                variants.append(QVariantMap{
                    {QStringLiteral("label"), label},
                    {QStringLiteral("extraText"),
                     QStringLiteral("(+") + PriceConverter::convertPrice(variant.additionalPrice.value_or(0)) +
                         QLatin1Char(')')},
                    {QStringLiteral("chosen"), m_links.cart->isChosen(name, label)}});
            }
        }
        out.append(QVariantMap{{QStringLiteral("name"), name},
                               {QStringLiteral("selectionType"), attribute.selectionType.value_or(QString())},
                               {QStringLiteral("variants"), variants}});
    }
    return out;
}

int ProductDetailsController::quantity() const { return m_links.cart ? m_links.cart->quantity() : 0; }

// Extras are charged per piece: a unit price of 8.00 with extras of 1.50 and quantity 3 gives
// 24.00 + 4.50 = 28.50. For an unknown product the unit price counts as 0.
double ProductDetailsController::total() const {
    if (!m_links.products || !m_links.cart)
        return 0;
    const ProductModel *product = m_links.products->productById(m_productId);
    const double unit = product ? discountedUnitPrice(*product) : 0;
    const double quantity = m_links.cart->quantity();
    return unit * quantity + m_links.cart->totalVariantPrice() * quantity;
}

QString ProductDetailsController::totalText() const { return PriceConverter::convertPrice(total()); }

// Passes the variant's current catalogue price along with the choice, whereas open() passes the
// price stored in the line. Positions that match nothing are ignored.
void ProductDetailsController::toggle(int attributeIndex, int variantIndex) {
    const auto attributes = productAttributes();
    if (attributeIndex < 0 || size_t(attributeIndex) >= attributes.size())
        return;
    const Attribute &attribute = attributes[size_t(attributeIndex)];
    if (!attribute.id)
        return;
    const auto variants = m_links.products->getProductsAttributesVariants(*attribute.id);
    if (variantIndex < 0 || size_t(variantIndex) >= variants.size())
        return;
    const Variant &variant = variants[size_t(variantIndex)];
    m_links.cart->toggleVariant(attribute.name.value_or(QString()), variant.variant.value_or(QString()),
                                attribute.selectionType.value_or(QString()), variant.additionalPrice.value_or(0));
}

bool ProductDetailsController::increase() { return m_links.cart->setQuantity(true); }

void ProductDetailsController::decrease() {
    // From 2 the quantity goes down to 1; at 1 the cart is not called at all.
    if (m_links.cart->quantity() > 1)
        m_links.cart->setQuantity(false);
}

void ProductDetailsController::add() {
    const ProductModel *product = m_links.products->productById(m_productId);
    if (!product || !product->hasUsablePrice())
        return;
    const bool editing = m_lineId != 0 && std::any_of(m_links.cart->cartList().begin(), m_links.cart->cartList().end(),
                                                      [this](const CartModel &l) { return l.id == m_lineId; });
    m_links.cart->saveToCartList(
        m_links.cart->lineFromSelection(*product, editing ? std::optional<qint64>(m_lineId) : std::nullopt));
    // Pops only while this dialog is on top, so that another page opened over it, or already in
    // its place, is not closed instead.
    if (m_links.navigator && m_links.navigator->topRoute() == QLatin1String("ProductDetailsDialog"))
        m_links.navigator->pop();
}

} // namespace brimvale
