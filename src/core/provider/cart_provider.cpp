/*
 * Holds the order being built (lines, customer fields, order note) in memory, beside a separate
 * working selection and quantity that lineFromSelection() turns into a line. Building a line does
 * not put it in the cart: the caller hands the result to saveToCartList(), which replaces the line
 * with the same id or appends a new one. Changes are announced through the one signal changed(),
 * which carries no detail, so a listener re-reads what it shows. Sums are not kept;
 * CartTotals::of() works them out from the lines at each call.
 */
#include "cart_provider.h"

#include "data/helper/helpers.h"
#include "data/helper/number_text.h"
#include "helper/price_converter.h"
#include "logging.h"

#include <algorithm>
#include <utility>

namespace brimvale {

namespace {

QString textOf(double value) { return QString::fromStdString(numberText(value)); }

} // namespace

// Price and tax are per unit and are multiplied by the quantity, while variantsPrice already
// covers the whole line and is added as it stands. Two units at 10 with extras of 1.5 each carry a
// variantsPrice of 3, giving an itemsPrice of 20 and extras of 3.
CartTotals CartTotals::of(const std::vector<CartModel> &lines) {
    CartTotals out;
    for (const CartModel &line : lines) {
        const ProductModel &product = line.product;
        const double price = product.price.value_or(0);
        out.extras += readNumber(line.variantsPrice);
        out.discount += calculateDiscount(price, product.discount.value_or(0),
                                          product.discountType.value_or(QStringLiteral("amount")), line.quantity);
        out.tax += taxOfOneUnit(product) * double(line.quantity);
        out.itemsPrice += price * double(line.quantity);
    }
    return out;
}

CartProvider::CartProvider(std::shared_ptr<CartRepo> repo, QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo)) {}

bool CartProvider::saveToCartList(CartModel line) {
    if (!line.product.hasUsablePrice()) {
        // A negative or missing price is never sold, whichever way the line came.
        qCWarning(lcApp) << "a line of product" << line.productId << "was refused: the product has no usable price";
        return false;
    }
    qCDebug(lcApp).noquote() << "cart --> " << QString::fromStdString(line.toJson().dump());
    // The id identifies the line, not the product, so one product can stand in the cart on several
    // lines with different variants.
    const auto existing =
        std::find_if(m_cartList.begin(), m_cartList.end(), [&](const CartModel &l) { return l.id == line.id; });
    if (existing != m_cartList.end())
        *existing = std::move(line);
    else
        m_cartList.push_back(std::move(line));
    emit changed();
    return true;
}

// The signal goes out even when no line had the id.
void CartProvider::deleteFromCartList(qint64 id) {
    std::erase_if(m_cartList, [id](const CartModel &line) { return line.id == id; });
    emit changed();
}

void CartProvider::resetCartList() {
    m_cartList = {};
    emit changed();
}

// Setting an equal value sends no signal, which keeps a two-way binding between an input field and
// the property from looping.
void CartProvider::setField(QString &field, const QString &value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void CartProvider::setCustomerName(const QString &name) { setField(m_customerName, name); }

void CartProvider::setCustomerPhone(const QString &phone) { setField(m_customerPhone, phone); }

void CartProvider::setDialCode(const QString &dialCode) { setField(m_dialCode, dialCode); }

void CartProvider::setOrderNote(const QString &note) { setField(m_orderNote, note); }

// The dial code is left out because it has a default from the start and clearCustomer() keeps it;
// counting it would mean the order is never blank.
bool CartProvider::isBlank() const {
    return m_cartList.empty() && m_customerName.isEmpty() && m_customerPhone.isEmpty() && m_orderNote.isEmpty();
}

void CartProvider::clearCustomer() {
    if (m_customerName.isEmpty() && m_customerPhone.isEmpty() && m_orderNote.isEmpty())
        return;
    m_customerName.clear();
    m_customerPhone.clear();
    m_orderNote.clear();
    emit changed();
}

const CartModel *CartProvider::findLine(qint64 lineId) const {
    const auto line =
        std::find_if(m_cartList.begin(), m_cartList.end(), [lineId](const CartModel &l) { return l.id == lineId; });
    return line == m_cartList.end() ? nullptr : &*line;
}

// Reuses the const search. Casting const away is allowed because m_cartList is not const inside a
// non-const method. The pointer leads into the vector's storage and must not be used once lines
// are added or removed.
CartModel *CartProvider::editableLine(qint64 lineId) {
    return const_cast<CartModel *>(std::as_const(*this).findLine(lineId));
}

void CartProvider::setLineNote(qint64 lineId, const QString &note) {
    CartModel *line = editableLine(lineId);
    if (!line || line->note == note)
        return;
    line->note = note;
    emit changed();
}

QString CartProvider::lineNote(qint64 lineId) const {
    const CartModel *line = findLine(lineId);
    return line ? line->note : QString();
}

CartSnapshot CartProvider::snapshot() const {
    CartSnapshot out;
    out.lines = m_cartList;
    out.customerName = m_customerName;
    out.customerPhone = m_customerPhone;
    out.dialCode = m_dialCode;
    out.orderNote = m_orderNote;
    return out;
}

// Everything is assigned before the signal, so a listener never sees half of the old order and
// half of the new. The working selection and quantity are not part of a snapshot and stay as they
// are.
void CartProvider::restore(const CartSnapshot &snapshot) {
    m_cartList = snapshot.lines;
    m_customerName = snapshot.customerName;
    m_customerPhone = snapshot.customerPhone;
    m_dialCode = snapshot.dialCode;
    m_orderNote = snapshot.orderNote;
    emit changed();
}

bool CartProvider::setQuantity(bool increase) {
    const int next = m_quantity + (increase ? 1 : -1);
    if (next < 1 || next > kMaxQuantity)
        return false;
    m_quantity = next;
    emit changed();
    return true;
}

// Clamps where setQuantity() refuses: 0 becomes 1 and 1500 becomes 999.
void CartProvider::initQuantity(int value) {
    m_quantity = std::clamp(value, 1, kMaxQuantity);
    emit changed();
}

void CartProvider::clearVariant() {
    m_selectedVariants = {};
    m_totalVariantPrice = 0;
    emit changed();
}

// Keeps at most one entry per attribute and no entry without a choice; isChosen() relies on the
// first.
void CartProvider::toggleVariant(const QString &attributeName, const QString &variant, const QString &selectionType,
                                 double additionalPrice) {
    const ChosenVariant chosen{variant, additionalPrice};
    auto entry = std::find_if(m_selectedVariants.begin(), m_selectedVariants.end(),
                              [&](const SelectionEntry &e) { return e.attributeName == attributeName; });
    const bool single = selectionType == QLatin1String("single");
    const bool multiple = selectionType == QLatin1String("multiple");
    if (single || multiple) {
        if (entry == m_selectedVariants.end()) {
            m_selectedVariants.push_back(SelectionEntry{attributeName, {chosen}});
        } else if (single) {
            // Replaces instead of toggling, so picking the current choice again leaves it chosen.
            entry->selectedVariants = {chosen};
        } else {
            auto &list = entry->selectedVariants;
            auto found = std::find_if(list.begin(), list.end(), [&](const ChosenVariant &c) { return c.variant == variant; });
            if (found == list.end())
                list.push_back(chosen);
            else
                list.erase(found);
            // `list` belongs to this entry and is gone after the erase.
            if (list.empty())
                m_selectedVariants.erase(entry);
        }
    }
    // Summing afresh avoids the rounding drift that adding and subtracting doubles would build up.
    m_totalVariantPrice = _calculateTotalVariantPrice();
    emit changed();
}

double CartProvider::_calculateTotalVariantPrice() const {
    double total = 0;
    for (const SelectionEntry &entry : m_selectedVariants)
        for (const ChosenVariant &chosen : entry.selectedVariants)
            total += chosen.additionalPrice;
    return total;
}

bool CartProvider::isChosen(const QString &attributeName, const QString &variant) const {
    for (const SelectionEntry &entry : m_selectedVariants)
        if (entry.attributeName == attributeName)
            return std::any_of(entry.selectedVariants.begin(), entry.selectedVariants.end(),
                               [&](const ChosenVariant &c) { return c.variant == variant; });
    return false;
}

// The id is checked against the lines in the cart at this moment, so save a built line before
// building the next one.
qint64 CartProvider::newLineId() const {
    // With at most a few dozen lines, a free id comes up within a few draws.
    while (true) {
        const qint64 id = Helpers::generateUniqueId();
        if (std::none_of(m_cartList.begin(), m_cartList.end(), [id](const CartModel &l) { return l.id == id; }))
            return id;
    }
}

CartModel CartProvider::lineForProduct(const ProductModel &product) const {
    CartModel line;
    line.id = newLineId();
    line.productId = product.id ? QString::number(*product.id) : QString();
    line.variantsPrice = QStringLiteral("0.0");
    line.quantity = 1;
    line.taxAmount = taxOfOneUnit(product);
    line.product = product;
    return line;
}

CartModel CartProvider::lineFromSelection(const ProductModel &product, std::optional<qint64> editedId) const {
    CartModel line;
    line.id = editedId ? *editedId : newLineId();
    // The note is not part of the working selection, so it is carried over from the line in the
    // cart; it comes out empty if that line is gone.
    if (editedId)
        line.note = lineNote(*editedId);
    line.productId = product.id ? QString::number(*product.id) : QString();
    // Extras are stored for the whole line: 1.5 per unit at quantity 3 gives 4.5.
    line.variantsPrice = textOf(m_totalVariantPrice * double(m_quantity));
    line.quantity = m_quantity;
    line.variants = m_selectedVariants;
    // Per unit, unlike variantsPrice. CartTotals::of() does not read this field but works the tax
    // out from the product.
    line.taxAmount = taxOfOneUnit(product);
    line.product = product;
    return line;
}

bool CartProvider::changeLineQuantity(qint64 id, bool increase) {
    CartModel *line = editableLine(id);
    if (!line)
        return false;
    if (!increase && line->quantity < 2) {
        // `line` dangles after this call, so nothing may follow but the return.
        deleteFromCartList(id);
        return true;
    }
    if (increase && line->quantity >= kMaxQuantity)
        return false;
    CartModel copy = *line;
    copy.quantity += increase ? 1 : -1;
    // The extras of one unit are summed from the chosen variants, not scaled from the old text:
    // going from 2 to 3 units at 1.5 each turns 3 into 4.5.
    double extrasOfOne = 0;
    for (const SelectionEntry &entry : copy.variants)
        for (const ChosenVariant &chosen : entry.selectedVariants)
            extrasOfOne += chosen.additionalPrice;
    copy.variantsPrice = textOf(extrasOfOne * double(copy.quantity));
    saveToCartList(std::move(copy));
    return true;
}

void CartProvider::insertLines(size_t index, std::vector<CartModel> lines) {
    if (lines.empty())
        return;
    index = std::min(index, m_cartList.size());
    for (CartModel &line : lines) {
        // The cart already contains the lines this loop has inserted, so two equal ids within
        // `lines` are told apart as well.
        if (std::any_of(m_cartList.begin(), m_cartList.end(), [&line](const CartModel &l) { return l.id == line.id; }))
            line.id = newLineId();
        // Advancing the index keeps the given order: two lines put at index 1 land at 1 and 2.
        m_cartList.insert(m_cartList.begin() + qsizetype(index++), std::move(line));
    }
    emit changed();
}

} // namespace brimvale
