/*
 * Changes the quantities and lines of a cart and keeps the lines last taken away so they can be
 * put back. Removing one line and emptying the cart both end in offer, which stores the lines with
 * their position and starts a single-shot timer. Either undo or the timer's end drops that store
 * through forget.
 */
#include "cart_editor.h"

#include "localization/app_localization.h"
#include "provider/cart_provider.h"

#include <algorithm>

namespace brimvale {

namespace {

QString lineName(const CartModel &line) { return line.product.name.value_or(QString()); }

} // namespace

CartEditor::CartEditor(CartProvider *cart, QObject *parent)
    : QObject(parent)
    , m_cart(cart) {
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(kUndoWindow);
    connect(&m_expiry, &QTimer::timeout, this, &CartEditor::forget);
}

bool CartEditor::increase(qint64 lineId) { return m_cart && m_cart->changeLineQuantity(lineId, true); }

void CartEditor::decrease(qint64 lineId) {
    if (!m_cart)
        return;
    const CartModel *line = m_cart->findLine(lineId);
    if (!line)
        return;
    // At quantity 2 the line goes to 1; at 1 it is removed through remove, so that step can be
    // undone too.
    if (line->quantity < 2)
        remove(lineId);
    else
        m_cart->changeLineQuantity(lineId, false);
}

void CartEditor::remove(qint64 lineId) {
    if (!m_cart)
        return;
    const CartModel *line = m_cart->findLine(lineId);
    if (!line)
        return;
    // The pointer lies inside the cart's own list, so position and copy must be taken before the
    // deletion; the third line gives index 2.
    const size_t index = size_t(line - m_cart->cartList().data());
    CartModel taken = *line;
    m_cart->deleteFromCartList(lineId);
    const QString message = getTranslated(QStringLiteral("line_removed")).arg(lineName(taken));
    offer(index, {std::move(taken)}, message);
}

void CartEditor::reset() {
    if (!m_cart || m_cart->cartList().empty())
        return;
    std::vector<CartModel> taken = m_cart->cartList();
    m_cart->resetCartList();
    const QString message = taken.size() == 1 ? getTranslated(QStringLiteral("cart_emptied_one"))
                                               : getTranslated(QStringLiteral("cart_emptied")).arg(taken.size());
    offer(0, std::move(taken), message);
}

bool CartEditor::undo() {
    if (!m_cart || m_taken.empty())
        return false;
    std::vector<CartModel> taken = std::move(m_taken);
    const size_t index = m_takenAt;
    // Forgetting first means canUndo is already false when the cart reacts to the returned lines.
    forget();
    m_cart->insertLines(index, std::move(taken));
    return true;
}

void CartEditor::offer(size_t index, std::vector<CartModel> taken, const QString &message) {
    // A newer removal replaces the older one, and start() gives it the full time again.
    m_taken = std::move(taken);
    m_takenAt = index;
    m_undoText = message;
    m_expiry.start();
    emit undoChanged();
    emit undoOffered(message);
}

void CartEditor::forget() {
    m_expiry.stop();
    if (m_taken.empty() && m_undoText.isEmpty())
        return;
    m_taken.clear();
    m_undoText.clear();
    emit undoChanged();
}

} // namespace brimvale
