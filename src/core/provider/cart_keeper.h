#pragma once

#include "data/model/cart_snapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brimvale {

class CartProvider;
class CoalescedRun;
class DatabaseHelper;

/// Keeps the order being built at the counter on disk, and the carts put on
/// hold.
///
/// The working cart: after every change of the cart its snapshot is saved
/// (one save at a time; changes during a save lead to one more save after
/// it, so the last state always lands). Saving starts with
/// restoreWorkingCart(), which puts the cart kept by the last run back when
/// the counter's cart is still blank; changes made before it are saved right
/// after it. A failed write is told (lastError, failed()) and never touches
/// the cart in memory.
///
/// Held carts: hold() stores the cart and empties it (the dial code stays);
/// restoreHeld() takes a held cart back, holding the current one first when
/// it has lines, in the same transaction.
class CartKeeper final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CartKeeper)
    /// The cart kept by the last run was put back ("Cart restored").
    Q_PROPERTY(bool restored READ restored NOTIFY changed)
    Q_PROPERTY(int heldCount READ heldCount NOTIFY changed)
    /// Why the last write failed; empty once a write succeeds.
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    /// A hold, restore or delete of a held cart is under way; another one is refused meanwhile.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    using Now = std::function<QDateTime()>;

    /// `now` is the counter's clock (the local time when empty).
    CartKeeper(DatabaseHelper &database, CartProvider &cart, Now now = {}, QObject *parent = nullptr);
    ~CartKeeper() override;

    [[nodiscard]] bool restored() const { return m_restored; }
    [[nodiscard]] int heldCount() const { return int(m_held.size()); }
    /// The held carts as last read, newest first.
    [[nodiscard]] const std::vector<HeldCartSummary> &held() const { return m_held; }
    [[nodiscard]] QString lastError() const { return m_lastError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    /// No save runs or waits, and no held cart operation is under way.
    [[nodiscard]] bool isIdle() const;
    /// Saves of the working cart written since creation.
    [[nodiscard]] int saveCount() const { return m_saveCount; }

    /// Reads the working cart and the held carts; see the class comment.
    Q_INVOKABLE void restoreWorkingCart();
    /// The same, awaitable: whether the stored cart was put back.
    [[nodiscard]] QCoro::Task<bool> restoreWorkingCartAsync();

    /// Holds the current cart; false (and nothing happens) when it has no
    /// lines or another hold or restore is under way.
    Q_INVOKABLE bool hold();
    /// The same, awaitable: the held cart's id; none when refused or not written.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> holdAsync();
    /// Makes held cart `id` the current cart (see the class comment).
    Q_INVOKABLE void restoreHeld(qint64 id);
    [[nodiscard]] QCoro::Task<bool> restoreHeldAsync(qint64 id);
    Q_INVOKABLE void deleteHeld(qint64 id);
    [[nodiscard]] QCoro::Task<bool> deleteHeldAsync(qint64 id);
    /// Reads the list of held carts again.
    Q_INVOKABLE void refreshHeld();
    [[nodiscard]] QCoro::Task<void> refreshHeldAsync();

    /// The cart as it is now was stored as an order: the file stops keeping
    /// it at once, while the success view still shows it, so a crash then
    /// does not bring a placed order back.
    void orderPlaced();

signals:
    void changed();
    /// The list of held carts was read again (held()).
    void heldChanged();
    /// The cart kept by the last run was put back.
    void workingCartRestored();
    /// A write or read failed; `message` says which and why.
    void failed(const QString &message);
    /// The last save ended and nothing waits (isIdle()).
    void idle();

private:
    QCoro::Task<void> saveNow();
    void cartChanged();
    void fail(const QString &message);
    void succeeded();
    void setBusy(bool busy);
    /// Removes from the cart what `held` holds: its lines (as they were) and
    /// its customer fields (when still the same). The dial code stays.
    void takeOut(const CartSnapshot &held);
    [[nodiscard]] QString nowText() const;

    DatabaseHelper &m_database;
    QPointer<CartProvider> m_cart;
    Now m_now;
    std::unique_ptr<CoalescedRun> m_save;
    /// What the file holds as the working cart, as far as this keeper knows.
    std::optional<CartSnapshot> m_lastSaved;
    /// The cart of the order just placed, while the cart still shows it.
    std::optional<CartSnapshot> m_ordered;
    std::vector<HeldCartSummary> m_held;
    QString m_lastError;
    bool m_savingStarted = false;
    bool m_restored = false;
    bool m_busy = false;
    int m_saveCount = 0;
};

} // namespace brimvale
