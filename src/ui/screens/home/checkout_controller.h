#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "page_link.h"
#include "platform/clock.h"
#include "provider/cart_provider.h"
#include "provider/order_provider.h"
#include "provider/till_settings.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QVariantList>
#include <QQmlEngine>

#include <functional>

namespace brimvale {

struct OrderModel;

/// The checkout panel: the cart totals, the customer's dial code, placing
/// the order (with the cart's customer fields and notes) through the
/// transactional order writer, and the success view.
class CheckoutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY changed)
    Q_PROPERTY(bool placing READ placing NOTIFY changed)
    /// The cart's dial code (CartProvider::dialCode).
    Q_PROPERTY(QString dialCode READ dialCode WRITE setDialCode NOTIFY changed)
    Q_PROPERTY(QString itemsPriceText READ itemsPriceText NOTIFY changed)
    Q_PROPERTY(QString extrasText READ extrasText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    /// The tax inside the total, shown as a row of its own so the rows add up.
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    /// "cash", "card" or "other". Every order starts on the till's default
    /// method; a choice here lasts until the order is placed or the cart empties.
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    /// Whether the tender (amount tendered, quick amounts, change) is open:
    /// from the moment the cashier chooses a method until the order ends.
    Q_PROPERTY(bool tenderOpen READ tenderOpen NOTIFY changed)
    Q_PROPERTY(bool isCash READ isCash NOTIFY changed)
    /// The cash tendered as typed; empty means the exact amount.
    Q_PROPERTY(QString tenderedText READ tenderedText WRITE setTenderedText NOTIFY changed)
    /// The quick cash amounts for the total: [{amount, text}], ascending.
    Q_PROPERTY(QVariantList quickAmounts READ quickAmounts NOTIFY changed)
    /// The change due for what is tendered ("£2.60"); empty while it cannot be told.
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    /// Why the tendered amount cannot pay the order; empty when it can.
    Q_PROPERTY(QString tenderError READ tenderError NOTIFY changed)
    /// The last order placed here (0 before any): the success view prints its receipt.
    Q_PROPERTY(double lastOrderId READ lastOrderIdNumber NOTIFY changed)
    Q_PROPERTY(brimvale::TillSettings *till READ till WRITE setTill)
    /// What the panel works with, passed down by the page.
    Q_PROPERTY(brimvale::CartProvider *cart READ cart WRITE setCart REQUIRED)
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger REQUIRED)
    Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock REQUIRED)
public:
    /// The longest customer name an order keeps, in characters.
    static constexpr int kMaxNameLength = 100;

    using Clock = std::function<QDateTime()>;
    struct Links {
        CartProvider *cart = nullptr;
        /// Stores the order and reads the local orders again after it.
        OrderProvider *orders = nullptr;
        Navigator *navigator = nullptr;
        Messenger *messenger = nullptr;
    };

    /// Nothing to work with until the page sets the links and the clock.
    explicit CheckoutController(QObject *parent = nullptr);
    CheckoutController(Links links, Clock clock = {}, QObject *parent = nullptr);

    [[nodiscard]] CartProvider *cart() const { return m_links.cart; }
    void setCart(CartProvider *cart);
    BRIMVALE_PAGE_LINK(OrderProvider, orders, setOrders)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)
    BRIMVALE_PAGE_LINK(Messenger, messenger, setMessenger)
    BRIMVALE_CLOCK_LINK

    [[nodiscard]] bool hasLines() const { return m_links.cart && !m_links.cart->cartList().empty(); }
    [[nodiscard]] bool placing() const { return m_placing; }
    [[nodiscard]] QString dialCode() const;
    void setDialCode(const QString &dialCode);
    [[nodiscard]] QString itemsPriceText() const;
    [[nodiscard]] QString extrasText() const;
    [[nodiscard]] QString discountText() const;
    [[nodiscard]] QString taxText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] static int maxNameLength() { return kMaxNameLength; }

    [[nodiscard]] TillSettings *till() const { return m_till; }
    void setTill(TillSettings *till);
    [[nodiscard]] QString paymentMethod() const { return paymentMethodKey(m_method); }
    void setPaymentMethod(const QString &key);
    /// The cashier chose `key` (a click or its key): it becomes the order's
    /// method and the tender opens, also when it was already the method.
    Q_INVOKABLE void chooseMethod(const QString &key);
    [[nodiscard]] bool tenderOpen() const { return m_tenderOpen; }
    [[nodiscard]] bool isCash() const { return m_method == PaymentMethod::Cash; }
    [[nodiscard]] QString tenderedText() const { return m_tenderedText; }
    void setTenderedText(const QString &text);
    [[nodiscard]] QVariantList quickAmounts() const;
    [[nodiscard]] QString changeText() const;
    [[nodiscard]] QString tenderError() const;
    [[nodiscard]] qint64 lastOrderId() const { return m_lastOrderId; }
    [[nodiscard]] double lastOrderIdNumber() const { return double(m_lastOrderId); }
    /// The cash tendered as a number: none for an empty field, NaN for text
    /// that is no amount.
    [[nodiscard]] std::optional<double> tendered() const;
    /// How the current cart would be settled with the chosen method and tender.
    [[nodiscard]] Tender::Settlement settlement() const;
    /// `name` cut to kMaxNameLength characters (a pair of surrogates is
    /// never split).
    [[nodiscard]] static QString limitedName(const QString &name);

    /// The order record for the current cart and the customer fields; a name
    /// longer than kMaxNameLength is cut to it.
    [[nodiscard]] OrderModel buildOrder(const QString &name, const QString &phone, const QDateTime &now) const;

    /// Puts `name` and `phone` into the cart's customer fields and places
    /// the cart's order (placeCartOrder).
    Q_INVOKABLE void placeOrder(const QString &name, const QString &phone);
    /// The same, awaitable; the new order's id, or none when it was not saved.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> placeOrderAsync(QString name, QString phone);
    /// Writes the cart's order: its lines with their notes, the customer's
    /// name and phone (with the dial code) and the order note. On success
    /// shows the success view, which closes after `successDelay` and then
    /// empties the cart and the customer fields (the dial code stays).
    Q_INVOKABLE void placeCartOrder();
    [[nodiscard]] QCoro::Task<std::optional<qint64>> placeCartOrderAsync();
    void setSuccessDelay(std::chrono::milliseconds delay) { m_successDelay = delay; }
    /// The cashier starts the next sale from the success view (Enter, "New
    /// order" or a key of the next product): the view closes now, as it
    /// would after its delay, and `typed` goes on to the search.
    Q_INVOKABLE void startNextSale(const QString &typed = {});

    /// The success view's texts for the placed lines.
    [[nodiscard]] static QVariantMap totalsTexts(const CartTotals &totals);
    /// The same with how it was paid (method, tendered, change).
    [[nodiscard]] static QVariantMap totalsTexts(const CartTotals &totals, PaymentMethod method,
                                                 const Tender::Settlement &paid, qint64 orderId);

signals:
    void changed();
    /// The success view closed: the panel empties its customer fields.
    void fieldsCleared();
    /// Text the cashier typed on the success view, for the next sale's search.
    void typedAhead(const QString &text);
    void orderFailed(const QString &message);
    /// An order was stored and the till prints a receipt after every sale;
    /// `openDrawer` for a cash sale when the thermal printer opens the drawer.
    void receiptWanted(double orderId, bool openDrawer);
    /// A cash sale was stored, no receipt prints, and the thermal printer
    /// opens the cash drawer.
    void drawerWanted();

private:
    [[nodiscard]] CartTotals currentTotals() const;
    void closeSuccessView();
    /// The receipt number of a stored order as shown; empty when unknown.
    [[nodiscard]] QCoro::Task<QString> receiptNumberOf(qint64 orderId);
    /// The next order starts on the till's default method, the tender closed.
    void startNextOrder();

    Links m_links;
    Clock m_clock;
    brimvale::Clock *m_counterClock = nullptr;
    bool m_placing = false;
    QPointer<TillSettings> m_till;
    PaymentMethod m_method = PaymentMethod::Cash;
    bool m_tenderOpen = false;
    /// The success view of the last order is up; its close is pending.
    bool m_successOpen = false;
    QTimer *m_successTimer = nullptr;
    QString m_tenderedText;
    qint64 m_lastOrderId = 0;
    std::chrono::milliseconds m_successDelay{2000};
};

} // namespace brimvale
