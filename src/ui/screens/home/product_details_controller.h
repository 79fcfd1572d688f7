#pragma once

#include "navigation/navigator.h"
#include "page_link.h"
#include "provider/cart_provider.h"
#include "provider/product_provider.h"
#include "provider/selling_state.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace brimvale {

/// The product details dialog: the attribute blocks with their variants,
/// the working selection and quantity, the total, and adding the line (or
/// replacing the edited one).
class ProductDetailsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double productId READ productIdValue WRITE setProductIdValue NOTIFY changed)
    /// The cart line being edited; 0 for a new line.
    Q_PROPERTY(double lineId READ lineIdValue WRITE setLineIdValue NOTIFY changed)
    Q_PROPERTY(bool restoring READ restoring NOTIFY changed)
    /// [{name, selectionType, variants: [{label, extraText, chosen}]}], in
    /// attribute order. Made again only when the product or the catalogue
    /// changes, so a choice does not make the rows (and their focus) anew:
    /// the rows ask isChosen, again at each selectionRevision.
    Q_PROPERTY(QVariantList attributes READ attributes NOTIFY attributesChanged)
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY changed)
    /// The product's name, the dialog's title.
    Q_PROPERTY(QString productName READ productName NOTIFY attributesChanged)
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    /// Whether the product can be sold (it has a usable price); the add bar
    /// is disabled and says "not available" otherwise.
    Q_PROPERTY(bool available READ available NOTIFY attributesChanged)
    /// What the dialog works with, passed down by it.
    Q_PROPERTY(brimvale::ProductProvider *products READ products WRITE setProducts REQUIRED)
    Q_PROPERTY(brimvale::SellingState *selling READ selling WRITE setSelling REQUIRED)
    Q_PROPERTY(brimvale::CartProvider *cart READ cart WRITE setCart REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
public:
    struct Links {
        ProductProvider *products = nullptr;
        /// Which attributes the product has.
        SellingState *selling = nullptr;
        CartProvider *cart = nullptr;
        Navigator *navigator = nullptr;
    };

    /// Nothing to work with until the dialog sets the links.
    explicit ProductDetailsController(QObject *parent = nullptr);
    ProductDetailsController(Links links, QObject *parent = nullptr);

    [[nodiscard]] ProductProvider *products() const { return m_links.products; }
    void setProducts(ProductProvider *products);
    [[nodiscard]] CartProvider *cart() const { return m_links.cart; }
    void setCart(CartProvider *cart);
    BRIMVALE_PAGE_LINK(SellingState, selling, setSelling)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)

    // QML sees the ids as numbers.
    [[nodiscard]] double productIdValue() const { return double(m_productId); }
    void setProductIdValue(double id) { setProductId(qint64(id)); }
    [[nodiscard]] double lineIdValue() const { return double(m_lineId); }
    void setLineIdValue(double id) { setLineId(qint64(id)); }
    [[nodiscard]] qint64 productId() const { return m_productId; }
    void setProductId(qint64 id);
    [[nodiscard]] qint64 lineId() const { return m_lineId; }
    void setLineId(qint64 id);
    [[nodiscard]] bool restoring() const { return m_restoring; }
    [[nodiscard]] QVariantList attributes() const;
    [[nodiscard]] int selectionRevision() const { return m_selectionRevision; }
    [[nodiscard]] QString productName() const;
    [[nodiscard]] bool available() const;
    /// Whether the variant at `variantIndex` of the attribute at
    /// `attributeIndex` is in the working selection.
    Q_INVOKABLE bool isChosen(int attributeIndex, int variantIndex) const;
    [[nodiscard]] int quantity() const;
    /// (discounted unit price + chosen extras) × quantity, as money text.
    [[nodiscard]] double total() const;
    [[nodiscard]] QString totalText() const;

    /// Resets the working selection and quantity (and restores an edited
    /// line's choices with their stored prices).
    Q_INVOKABLE void open();
    Q_INVOKABLE void toggle(int attributeIndex, int variantIndex);
    /// False when the quantity is already the most a line holds.
    Q_INVOKABLE bool increase();
    /// Lowers the quantity, never below 1.
    Q_INVOKABLE void decrease();
    /// Puts the line into the cart (in place of the edited one) and closes;
    /// does nothing for a product that is not available.
    Q_INVOKABLE void add();

signals:
    void changed();
    void attributesChanged();

private:
    /// The attributes of the product shown, in the order they were read.
    [[nodiscard]] std::vector<Attribute> productAttributes() const;
    Links m_links;
    qint64 m_productId = 0;
    qint64 m_lineId = 0;
    bool m_restoring = false;
    int m_selectionRevision = 0;
};

} // namespace brimvale
