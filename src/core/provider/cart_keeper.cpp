/*
 * Mirrors the counter's cart into the database and moves carts on and off hold. A change of the
 * cart asks the coalesced run for a save, and saveNow() writes a snapshot unless it equals the
 * last one written. Saving stays off until restoreWorkingCartAsync() has dealt with what the last
 * run left. Hold, restore and delete share the busy flag, so one is refused while another runs.
 * The keeper may be destroyed during an await, so the coroutines test a QPointer to it before
 * using its members again.
 */
#include "cart_keeper.h"

#include "localization/app_localization.h"
#include "logging.h"
#include "provider/cart_provider.h"
#include "sql/database_helper.h"
#include "utill/coalesced_run.h"
#include "utill/detach.h"

#include <algorithm>

namespace brimvale {

namespace {

QString reasonOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

/// `key`'s text for `count` things: the "_one" form for one, else the text
/// with `count` put in for %1.
QString countedText(const char *key, int count) {
    // A count of 1 looks up the key with "_one" and puts in no number; a count of 3 looks up the
    // plain key and puts 3 in for %1.
    const QString name = QString::fromLatin1(key);
    return count == 1 ? getTranslated(name + QStringLiteral("_one")) : getTranslated(name).arg(count);
}

} // namespace

CartKeeper::CartKeeper(DatabaseHelper &database, CartProvider &cart, Now now, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_cart(&cart)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); }))
    , m_save(std::make_unique<CoalescedRun>([this] { return saveNow(); })) {
    connect(&cart, &CartProvider::changed, this, &CartKeeper::cartChanged);
    // The end of the saves is not enough for idle(): while a held cart operation is still busy
    // nothing is sent here, and setBusy(false) sends it later.
    connect(m_save.get(), &CoalescedRun::idle, this, [this] {
        if (isIdle())
            emit idle();
    });
}

// Defined here because the header just declares CoalescedRun, and the unique_ptr needs the
// complete type to delete it.
CartKeeper::~CartKeeper() = default;

bool CartKeeper::isIdle() const { return m_save->isIdle() && !m_busy; }

QString CartKeeper::nowText() const { return m_now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void CartKeeper::cartChanged() {
    // Before the first restore the file may hold the last run's cart: it is
    // read before anything overwrites it.
    if (m_savingStarted)
        m_save->request();
}

QCoro::Task<void> CartKeeper::saveNow() {
    QPointer<CartKeeper> self(this);
    // The cart is not owned and may be gone before the keeper; there is then nothing to save.
    if (!m_cart)
        co_return;
    CartSnapshot snapshot = m_cart->snapshot();
    // While the cart still equals the order just placed, an empty cart with the same dial code is
    // written in its place. The first difference, such as one more line, ends this and the real
    // cart is saved again.
    if (m_ordered) {
        if (snapshot == *m_ordered) {
            const QString dialCode = snapshot.dialCode;
            snapshot = CartSnapshot{};
            snapshot.dialCode = dialCode;
        } else {
            m_ordered.reset();
        }
    }
    // The details dialog's working selection also changes the cart holder.
    if (m_lastSaved && *m_lastSaved == snapshot)
        co_return;
    const QString savedAt = nowText();
    QString failure;
    try {
        co_await m_database.saveWorkingCart(snapshot, savedAt);
    } catch (const std::exception &e) {
        failure = reasonOf(e);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // m_lastSaved stays, so the next change tries again.
        fail(getTranslated(QStringLiteral("cart_not_kept")).arg(failure));
        co_return;
    }
    ++m_saveCount;
    // The cart may have changed during the write. Keeping the snapshot that was written, not the
    // cart as it is now, lets the next run notice that difference.
    m_lastSaved = std::move(snapshot);
    succeeded();
}

void CartKeeper::fail(const QString &message) {
    qCWarning(lcDb).noquote() << message;
    m_lastError = message;
    emit changed();
    emit failed(message);
}

void CartKeeper::succeeded() {
    // With no error showing there is nothing to tell, so a series of good saves sends no
    // changed().
    if (m_lastError.isEmpty())
        return;
    m_lastError.clear();
    emit changed();
}

void CartKeeper::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
    // Setting busy makes isIdle() false, so this can fire just when busy ends; if a save is still
    // running then, the end of that save sends idle() instead.
    if (isIdle())
        emit idle();
}

void CartKeeper::orderPlaced() {
    if (!m_cart)
        return;
    // The cart itself does not change here, so a save has to be requested by hand; saveNow() then
    // finds the match with m_ordered and writes the empty cart.
    m_ordered = m_cart->snapshot();
    if (m_savingStarted)
        m_save->request();
}

void CartKeeper::restoreWorkingCart() { detach(restoreWorkingCartAsync(), "restoring the working cart"); }

QCoro::Task<bool> CartKeeper::restoreWorkingCartAsync() {
    QPointer<CartKeeper> self(this);
    std::optional<CartSnapshot> stored;
    // C++ does not allow co_await inside a catch block, so the handler records the text and the
    // awaiting follow-up comes after it.
    QString failure;
    try {
        stored = co_await m_database.loadWorkingCart();
    } catch (const std::exception &e) {
        failure = reasonOf(e);
    }
    if (!self)
        co_return false;
    bool putBack = false;
    if (!failure.isEmpty() || (stored && stored->linesLeftOut > 0)) {
        // What this program cannot read is put on hold as it is stored
        // before anything saves over it; the lines it can read go on.
        qCWarning(lcDb).noquote() << "the working cart kept from the last run cannot be read in full:"
                                  << (failure.isEmpty() ? QStringLiteral("%1 lines").arg(stored->linesLeftOut) : failure);
        HeldCartSummary listed;
        // After a failed read there is nothing to describe, and the summary goes out with its
        // default values.
        if (stored) {
            listed.amount = stored->amountToPay();
            // Counts both sorts of lines: 3 readable ones and 2 left out are listed as 5.
            listed.lineCount = int(stored->lines.size()) + stored->linesLeftOut;
            listed.customerName = stored->customerName;
        }
        std::optional<qint64> heldId;
        QString setAsideFailure;
        try {
            heldId = co_await m_database.setAsideWorkingCart(listed, nowText());
        } catch (const std::exception &e) {
            setAsideFailure = reasonOf(e);
        }
        if (!self)
            co_return false;
        if (!heldId) {
            // Nothing may save over it: the cart is not kept on disk this run.
            fail(getTranslated(QStringLiteral("kept_cart_unreadable_not_kept")) +
                 (setAsideFailure.isEmpty() ? QString() : QStringLiteral(" (") + setAsideFailure + QLatin1Char(')')));
            // This path returns without setting m_savingStarted, which cartChanged() and
            // orderPlaced() both test, so neither requests a save over the stored cart.
            co_await refreshHeldAsync();
            if (self)
                emit changed();
            co_return false;
        }
        if (!failure.isEmpty()) {
            fail(getTranslated(QStringLiteral("kept_cart_unreadable_held")));
            stored.reset();
        } else {
            fail(countedText("kept_cart_lines_unreadable_held", stored->linesLeftOut));
        }
    }
    if (stored) {
        // A cart set aside above is written again as read, so the next run
        // does not set it aside a second time.
        if (stored->linesLeftOut == 0)
            m_lastSaved = *stored;
        // Only a blank cart takes the stored one, so lines entered while the database was being
        // read are not replaced.
        if (m_cart && m_cart->isBlank() && !stored->isEmpty()) {
            m_cart->restore(*stored);
            putBack = true;
            m_restored = true;
            qCInfo(lcApp) << "the working cart was restored with" << stored->lines.size() << "lines";
        }
    } else if (failure.isEmpty()) {
        // The read went well and found no cart, so a snapshot equal to the default one needs no
        // write. After a failed read m_lastSaved stays unset and the first save is written
        // whatever it holds.
        m_lastSaved = CartSnapshot{};
    }
    m_savingStarted = true;
    // Whatever changed before (or a cart that was not blank) is saved now.
    m_save->request();
    co_await refreshHeldAsync();
    if (!self)
        co_return putBack;
    emit changed();
    if (putBack)
        emit workingCartRestored();
    co_return putBack;
}

bool CartKeeper::hold() {
    // Makes the same test as holdAsync() so the caller gets an answer at once; true means the hold
    // was started, not that it was written.
    if (m_busy || !m_cart || m_cart->cartList().empty())
        return false;
    detach(holdAsync(), "holding the cart");
    return true;
}

QCoro::Task<std::optional<qint64>> CartKeeper::holdAsync() {
    if (m_busy || !m_cart || m_cart->cartList().empty())
        co_return std::nullopt;
    QPointer<CartKeeper> self(this);
    setBusy(true);
    // This one snapshot is both what gets written and what takeOut() later compares the cart with,
    // so it must be taken before the await.
    const CartSnapshot held = m_cart->snapshot();
    const QString heldAt = nowText();
    std::optional<qint64> id;
    QString failure;
    try {
        id = co_await m_database.holdCart(held, heldAt);
    } catch (const std::exception &e) {
        failure = reasonOf(e);
    }
    if (!self)
        co_return id;
    if (!id) {
        fail(getTranslated(QStringLiteral("cart_not_held")).arg(failure));
        setBusy(false);
        co_return std::nullopt;
    }
    succeeded();
    // The cart is emptied after the hold was written; a failed hold returns above and leaves it as
    // it was.
    takeOut(held);
    // Busy stays set during this read, so no other hold, restore or delete starts before it has
    // ended.
    co_await refreshHeldAsync();
    if (self)
        setBusy(false);
    co_return id;
}

void CartKeeper::takeOut(const CartSnapshot &held) {
    if (!m_cart)
        return;
    // Normally the whole cart; a line added or changed while the hold was
    // being written stays.
    CartSnapshot rest = m_cart->snapshot();
    // With A and B held and C added during the write, A and B go and C stays.
    std::erase_if(rest.lines, [&held](const CartModel &line) {
        return std::find(held.lines.begin(), held.lines.end(), line) != held.lines.end();
    });
    // Each customer field is cleared on its own, so a name typed during the write survives even
    // when the phone and the note are removed.
    if (rest.customerName == held.customerName)
        rest.customerName.clear();
    if (rest.customerPhone == held.customerPhone)
        rest.customerPhone.clear();
    if (rest.orderNote == held.orderNote)
        rest.orderNote.clear();
    m_cart->restore(rest);
}

void CartKeeper::restoreHeld(qint64 id) { detach(restoreHeldAsync(id), "restoring a held cart"); }

QCoro::Task<bool> CartKeeper::restoreHeldAsync(qint64 id) {
    if (m_busy || !m_cart)
        co_return false;
    QPointer<CartKeeper> self(this);
    setBusy(true);
    const CartSnapshot current = m_cart->snapshot();
    // The current cart goes on hold in the same transaction, so nothing is lost.
    const bool holdCurrent = !current.lines.empty();
    const QString heldAt = nowText();
    // Three outcomes follow: a cart, none with a failure text, or none without one, which is
    // reported as the held cart being gone.
    std::optional<CartSnapshot> taken;
    QString failure;
    try {
        if (holdCurrent)
            taken = co_await m_database.swapHeldCart(id, current, heldAt);
        else
            taken = co_await m_database.takeHeldCart(id);
    } catch (const UnreadableCartError &e) {
        // Taking it would lose those lines: it stays on hold as it is.
        failure = countedText("held_cart_lines_unreadable", e.lines());
    } catch (const std::exception &e) {
        failure = getTranslated(QStringLiteral("held_cart_not_taken")).arg(reasonOf(e));
    }
    if (!self)
        co_return false;
    if (!failure.isEmpty())
        fail(failure);
    else if (!taken)
        fail(getTranslated(QStringLiteral("held_cart_gone")));
    if (taken) {
        succeeded();
        if (m_cart)
            m_cart->restore(*taken);
    }
    co_await refreshHeldAsync();
    if (self)
        setBusy(false);
    co_return taken.has_value();
}

void CartKeeper::deleteHeld(qint64 id) { detach(deleteHeldAsync(id), "deleting a held cart"); }

QCoro::Task<bool> CartKeeper::deleteHeldAsync(qint64 id) {
    if (m_busy)
        co_return false;
    QPointer<CartKeeper> self(this);
    setBusy(true);
    bool deleted = false;
    QString failure;
    try {
        // An answer of false without an exception still clears the last error, while the caller
        // gets false.
        deleted = co_await m_database.deleteHeldCart(id);
    } catch (const std::exception &e) {
        failure = reasonOf(e);
    }
    if (!self)
        co_return deleted;
    if (!failure.isEmpty())
        fail(getTranslated(QStringLiteral("held_cart_not_deleted")).arg(failure));
    else
        succeeded();
    co_await refreshHeldAsync();
    if (self)
        setBusy(false);
    co_return deleted;
}

void CartKeeper::refreshHeld() { detach(refreshHeldAsync(), "reading the held carts"); }

QCoro::Task<void> CartKeeper::refreshHeldAsync() {
    QPointer<CartKeeper> self(this);
    std::vector<HeldCartSummary> held;
    try {
        held = co_await m_database.heldCarts();
    } catch (const std::exception &e) {
        // After a failed read the list from the last good one stays in place and heldChanged() is
        // not sent.
        if (self)
            fail(getTranslated(QStringLiteral("held_carts_unreadable")).arg(reasonOf(e)));
        co_return;
    }
    if (!self)
        co_return;
    // changed() announces the count, heldChanged() the list: swapping the current cart for a held
    // one can leave 2 held carts at 2, and then only heldChanged() is sent.
    const bool countChanged = held.size() != m_held.size();
    m_held = std::move(held);
    emit heldChanged();
    if (countChanged)
        emit changed();
}

} // namespace brimvale
