#pragma once

#include "data/model/cart_model.h"

#include "provider/cart_provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>
#include <vector>

namespace brimvale {

/// What the cashier does to the cart's lines from the panel and the keys:
/// one unit more or less, a line removed, the cart emptied. What takes lines
/// away ("−" at one unit, a removal, "reset") can be undone for a few
/// seconds, the time its message shows: the lines go back where they were.
class CartEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CartEditor)
    /// The cart it works on (set by the page).
    Q_PROPERTY(brimvale::CartProvider *cart READ cart WRITE setCart REQUIRED)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoChanged)
    /// What the last undoable action did ("Tea removed"), while it can be undone.
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged)
public:
    /// How long an action can be undone.
    static constexpr std::chrono::milliseconds kUndoWindow{6000};

    explicit CartEditor(QObject *parent = nullptr)
        : CartEditor(nullptr, parent) {}
    explicit CartEditor(CartProvider *cart, QObject *parent = nullptr);

    [[nodiscard]] CartProvider *cart() const { return m_cart; }
    void setCart(CartProvider *cart) { m_cart = cart; }
    void setUndoWindow(std::chrono::milliseconds window) { m_expiry.setInterval(window); }

    /// One unit more; false when the line already holds the most a line holds.
    Q_INVOKABLE bool increase(qint64 lineId);
    /// One unit less; at one unit the line is removed (undoably).
    Q_INVOKABLE void decrease(qint64 lineId);
    Q_INVOKABLE void remove(qint64 lineId);
    /// Empties the cart's lines (the customer fields stay).
    Q_INVOKABLE void reset();
    /// Puts back what the last action took away. False when there is
    /// nothing to undo (none, or its time is over).
    Q_INVOKABLE bool undo();

    [[nodiscard]] bool canUndo() const { return !m_taken.empty(); }
    [[nodiscard]] QString undoText() const { return m_undoText; }

signals:
    void undoChanged();
    /// Lines were taken away and can be put back: `message` says what.
    void undoOffered(const QString &message);

private:
    void offer(size_t index, std::vector<CartModel> taken, const QString &message);
    void forget();

    QPointer<CartProvider> m_cart;
    std::vector<CartModel> m_taken;
    size_t m_takenAt = 0;
    QString m_undoText;
    QTimer m_expiry;
};

} // namespace brimvale
