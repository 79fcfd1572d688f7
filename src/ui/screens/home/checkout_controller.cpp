#include "checkout_controller.h"

#include "data/helper/number_text.h"
#include "data/model/order_model.h"
#include "helper/price_converter.h"
#include "logging.h"
#include "platform/clock.h"
#include "provider/order_provider.h"
#include "relink.h"
#include "utill/detach.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace brimvale {

CheckoutController::CheckoutController(QObject *parent)
    : CheckoutController(Links{}, {}, parent) {}

CheckoutController::CheckoutController(Links links, Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {
    CartProvider *cart = links.cart;
    links.cart = nullptr;
    m_links = links;
    setCart(cart);
}

void CheckoutController::setCart(CartProvider *cart) {
    if (relink(m_links.cart, cart, this, [this](CartProvider *next) {
            connect(next, &CartProvider::changed, this, &CheckoutController::changed);
        }))
        emit changed();
}

CartTotals CheckoutController::currentTotals() const { return m_links.cart ? m_links.cart->totals() : CartTotals{}; }

void CheckoutController::setDialCode(const QString &dialCode) {
    if (m_dialCode == dialCode)
        return;
    m_dialCode = dialCode;
    emit changed();
}

QString CheckoutController::itemsPriceText() const {
    return PriceConverter::convertPrice(currentTotals().itemsPrice);
}
QString CheckoutController::extrasText() const {
    return QStringLiteral("(+) ") + PriceConverter::convertPrice(currentTotals().extras);
}
QString CheckoutController::discountText() const {
    return QStringLiteral("(-) ") + PriceConverter::convertPrice(currentTotals().discount);
}
QString CheckoutController::totalText() const {
    return PriceConverter::convertPrice(currentTotals().amountToPay());
}

QVariantMap CheckoutController::totalsTexts(const CartTotals &totals) {
    return {{QStringLiteral("itemsPriceText"), PriceConverter::convertPrice(totals.itemsPrice)},
            {QStringLiteral("extrasText"), QStringLiteral("(+) ") + PriceConverter::convertPrice(totals.extras)},
            {QStringLiteral("discountText"), QStringLiteral("(-) ") + PriceConverter::convertPrice(totals.discount)},
            {QStringLiteral("totalText"), PriceConverter::convertPrice(totals.amountToPay())}};
}

QString CheckoutController::limitedName(const QString &name) {
    if (name.size() <= kMaxNameLength)
        return name;
    const bool splitsAPair = name.at(kMaxNameLength - 1).isHighSurrogate();
    return name.left(splitsAPair ? kMaxNameLength - 1 : kMaxNameLength);
}

OrderModel CheckoutController::buildOrder(const QString &name, const QString &phone, const QDateTime &now) const {
    const CartTotals totals = m_links.cart->totals();
    OrderModel order;
    order.orderAmount = totals.amountToPay();
    order.totalTaxAmount = QString::fromStdString(numberText(totals.tax));
    order.customerName = limitedName(name);
    const QString trimmed = phone.trimmed();
    order.customerPhone = phone.isEmpty() ? QString() : m_dialCode + trimmed;
    order.totalVariantAmount = totals.extras;
    order.orderDate = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    order.isSynced = 0;
    return order;
}

void CheckoutController::placeOrder(const QString &name, const QString &phone) {
    if (!m_placing && hasLines())
        detach(placeOrderAsync(name, phone), "placing an order");
}

QCoro::Task<std::optional<qint64>> CheckoutController::placeOrderAsync(QString name, QString phone) {
    QPointer<CheckoutController> self(this);
    m_placing = true;
    emit changed();
    const std::vector<CartModel> lines = m_links.cart->cartList();
    const OrderModel order = buildOrder(name, phone, m_clock());
    std::optional<qint64> orderId;
    QString failure;
    try {
        if (!m_links.orders)
            throw std::runtime_error("no order holder");
        orderId = co_await m_links.orders->saveOrder(order, lines);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return orderId;
    if (!orderId) {
        // Nothing was stored: the cart and the fields stay for another try.
        qCWarning(lcDb) << "order not saved:" << failure;
        m_placing = false;
        emit changed();
        const QString message = QStringLiteral("The order was not saved: ") + failure;
        if (m_links.messenger)
            m_links.messenger->showCustomSnackBar(message, true);
        emit orderFailed(message);
        co_return orderId;
    }
    if (m_links.navigator)
        m_links.navigator->showBottomSheet(QStringLiteral("OrderSuccessDialog"), totalsTexts(CartTotals::of(lines)));
    m_placing = false;
    emit changed();
    QTimer::singleShot(m_successDelay, this, &CheckoutController::closeSuccessView);
    co_return orderId;
}

void CheckoutController::closeSuccessView() {
    m_links.cart->resetCartList();
    emit fieldsCleared();
    if (m_links.orders)
        detach(m_links.orders->fetchAllOrdersAndDetails(), "reading the local orders");
    if (m_links.navigator && m_links.navigator->topRoute() == QLatin1String("OrderSuccessDialog"))
        m_links.navigator->pop();
}

} // namespace brimvale
