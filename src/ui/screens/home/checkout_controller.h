#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "page_link.h"
#include "platform/clock.h"
#include "provider/cart_provider.h"
#include "provider/order_provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>

#include <functional>

namespace brimvale {

struct OrderModel;

/// The checkout panel: the cart totals, the customer's dial code, placing
/// the order through the transactional order writer, and the success view.
class CheckoutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY changed)
    Q_PROPERTY(bool placing READ placing NOTIFY changed)
    Q_PROPERTY(QString dialCode READ dialCode WRITE setDialCode NOTIFY changed)
    Q_PROPERTY(QString itemsPriceText READ itemsPriceText NOTIFY changed)
    Q_PROPERTY(QString extrasText READ extrasText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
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
    [[nodiscard]] QString dialCode() const { return m_dialCode; }
    void setDialCode(const QString &dialCode);
    [[nodiscard]] QString itemsPriceText() const;
    [[nodiscard]] QString extrasText() const;
    [[nodiscard]] QString discountText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] static int maxNameLength() { return kMaxNameLength; }
    /// `name` cut to kMaxNameLength characters (a pair of surrogates is
    /// never split).
    [[nodiscard]] static QString limitedName(const QString &name);

    /// The order record for the current cart and the customer fields; a name
    /// longer than kMaxNameLength is cut to it.
    [[nodiscard]] OrderModel buildOrder(const QString &name, const QString &phone, const QDateTime &now) const;

    /// Writes the order; on success shows the success view, which closes
    /// after `successDelay` and then empties the cart and the fields.
    Q_INVOKABLE void placeOrder(const QString &name, const QString &phone);
    /// The same, awaitable; the new order's id, or none when it was not saved.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> placeOrderAsync(QString name, QString phone);
    void setSuccessDelay(std::chrono::milliseconds delay) { m_successDelay = delay; }

    /// The success view's texts for the placed lines.
    [[nodiscard]] static QVariantMap totalsTexts(const CartTotals &totals);

signals:
    void changed();
    /// The success view closed: the panel empties its customer fields.
    void fieldsCleared();
    void orderFailed(const QString &message);

private:
    [[nodiscard]] CartTotals currentTotals() const;
    void closeSuccessView();

    Links m_links;
    Clock m_clock;
    brimvale::Clock *m_counterClock = nullptr;
    bool m_placing = false;
    QString m_dialCode = QStringLiteral("+44");
    std::chrono::milliseconds m_successDelay{2000};
};

} // namespace brimvale
