#pragma once

#include "data/model/cart_model.h"
#include "data/model/cart_snapshot.h"

#include <QObject>

#include <vector>

namespace brimvale {

class CartRepo;

/// The four sums of a list of cart lines, in cart order, unrounded.
struct CartTotals {
    double itemsPrice = 0;
    double extras = 0;
    double discount = 0;
    double tax = 0;

    /// Items price − discount + tax.
    [[nodiscard]] double total() const { return itemsPrice - discount + tax; }
    /// What the customer pays: total + extras.
    [[nodiscard]] double amountToPay() const { return total() + extras; }

    [[nodiscard]] static CartTotals of(const std::vector<CartModel> &lines);
};

/// The order being built at the counter: its lines with their notes, the
/// customer fields and the order's note; and the working selection and
/// quantity of the product details dialog. CartKeeper keeps the order on
/// disk (snapshot(), restore()).
class CartProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CartProvider)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    Q_PROPERTY(double totalVariantPrice READ totalVariantPrice NOTIFY changed)
    Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY changed)
    /// As typed, without the dial code.
    Q_PROPERTY(QString customerPhone READ customerPhone WRITE setCustomerPhone NOTIFY changed)
    /// The phone's dial code; "+44" until the cashier picks another.
    Q_PROPERTY(QString dialCode READ dialCode WRITE setDialCode NOTIFY changed)
    Q_PROPERTY(QString orderNote READ orderNote WRITE setOrderNote NOTIFY changed)
    /// No lines and no customer name, phone or order note.
    Q_PROPERTY(bool isBlank READ isBlank NOTIFY changed)
public:
    explicit CartProvider(std::shared_ptr<CartRepo> repo = nullptr, QObject *parent = nullptr);

    [[nodiscard]] const std::vector<CartModel> &cartList() const { return m_cartList; }
    /// The cart line with id `lineId`, or null; valid until the cart changes.
    [[nodiscard]] const CartModel *findLine(qint64 lineId) const;
    [[nodiscard]] const std::vector<SelectionEntry> &selectedVariants() const { return m_selectedVariants; }
    [[nodiscard]] double totalVariantPrice() const { return m_totalVariantPrice; }
    [[nodiscard]] int quantity() const { return m_quantity; }
    [[nodiscard]] int lineCount() const { return int(m_cartList.size()); }
    [[nodiscard]] CartTotals totals() const { return CartTotals::of(m_cartList); }

    /// Replaces the line with the same id in place, or appends `line`.
    /// A line whose product has no usable price (ProductModel::hasUsablePrice)
    /// is refused: false, and the cart stays as it was.
    bool saveToCartList(CartModel line);
    /// Removes every line with `id`.
    Q_INVOKABLE void deleteFromCartList(qint64 id);
    /// Empties the lines; the customer fields and the order note stay.
    Q_INVOKABLE void resetCartList();

    [[nodiscard]] QString customerName() const { return m_customerName; }
    void setCustomerName(const QString &name);
    [[nodiscard]] QString customerPhone() const { return m_customerPhone; }
    void setCustomerPhone(const QString &phone);
    [[nodiscard]] QString dialCode() const { return m_dialCode; }
    void setDialCode(const QString &dialCode);
    [[nodiscard]] QString orderNote() const { return m_orderNote; }
    void setOrderNote(const QString &note);
    [[nodiscard]] bool isBlank() const;
    /// Empties the customer's name and phone and the order note; the dial
    /// code stays (the next customer is most likely local too).
    Q_INVOKABLE void clearCustomer();

    /// Sets the note of the line with `lineId` (nothing when there is none).
    Q_INVOKABLE void setLineNote(qint64 lineId, const QString &note);
    /// The note of the line with `lineId`; empty when it has none or there is no such line.
    Q_INVOKABLE QString lineNote(qint64 lineId) const;

    /// The whole order being built.
    [[nodiscard]] CartSnapshot snapshot() const;
    /// Replaces the lines, the customer fields and the order note with
    /// `snapshot`'s; one changed signal.
    void restore(const CartSnapshot &snapshot);
    /// The most units one line holds.
    static constexpr int kMaxQuantity = 999;

    /// One unit more or less in the working quantity, which stays within
    /// 1 … kMaxQuantity; false (and nothing changes) when that bound is hit.
    Q_INVOKABLE bool setQuantity(bool increase);
    Q_INVOKABLE void initQuantity(int value);
    Q_INVOKABLE void clearVariant();
    /// Chooses or unchooses a variant in the working selection: "single"
    /// keeps exactly one choice per attribute, "multiple" toggles, any other
    /// type changes nothing. Recomputes totalVariantPrice either way.
    Q_INVOKABLE void toggleVariant(const QString &attributeName, const QString &variant, const QString &selectionType,
                                   double additionalPrice);
    [[nodiscard]] double _calculateTotalVariantPrice() const;

    /// Whether the working selection has `variant` chosen for `attributeName`.
    [[nodiscard]] bool isChosen(const QString &attributeName, const QString &variant) const;

    /// A line id not used by any line of the cart. Ids are drawn at random
    /// from 5040 values; a drawn id that is taken is drawn again, so a new
    /// line never replaces another one.
    [[nodiscard]] qint64 newLineId() const;
    /// A new line for `product` without attributes: quantity 1, no extras.
    [[nodiscard]] CartModel lineForProduct(const ProductModel &product) const;
    /// A line built from the working selection and quantity; `editedId`
    /// keeps an edited line's id and note, otherwise the line gets a new id.
    [[nodiscard]] CartModel lineFromSelection(const ProductModel &product, std::optional<qint64> editedId) const;
    /// The line with `id` one unit more or less (at 1, "less" removes it);
    /// its extras follow the new quantity. False when "more" is refused at
    /// kMaxQuantity.
    Q_INVOKABLE bool changeLineQuantity(qint64 id, bool increase);
    /// Puts `lines` back at `index` (clamped to the cart's end), in their
    /// order; a line whose id the cart now uses gets a new one.
    void insertLines(size_t index, std::vector<CartModel> lines);

signals:
    void changed();

private:
    [[nodiscard]] CartModel *editableLine(qint64 lineId);

    /// Sets `field` to `value`; changed when it differs.
    void setField(QString &field, const QString &value);

    std::shared_ptr<CartRepo> m_repo;
    std::vector<CartModel> m_cartList;
    QString m_customerName;
    QString m_customerPhone;
    QString m_dialCode = CartSnapshot::kDefaultDialCode;
    QString m_orderNote;
    std::vector<SelectionEntry> m_selectedVariants;
    double m_totalVariantPrice = 0;
    int m_quantity = 1;
};

} // namespace brimvale
