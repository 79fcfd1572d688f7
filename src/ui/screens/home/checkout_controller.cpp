#include "checkout_controller.h"

#include "app_root.h"
#include "data/helper/number_text.h"
#include "data/model/order_model.h"
#include "helper/price_converter.h"
#include "logging.h"
#include "platform/clock.h"
#include "service_locator.h"
#include "provider/order_provider.h"
#include "sql/database_helper.h"
#include "utill/detach.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace brimvale {

CheckoutController::CheckoutController(QObject *parent)
    : CheckoutController(Links{AppRoot::current()->providers().get<CartProvider>(), &DatabaseHelper::instance(),
                               AppRoot::current()->providers().get<OrderProvider>(), &AppRoot::current()->navigator(),
                               &AppRoot::current()->messenger()},
                         brimvale::Clock::nowOf(sl().get<brimvale::Clock>()), parent) {}

CheckoutController::CheckoutController(Links links, Clock clock, QObject *parent)
    : QObject(parent)
    , m_links(links)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {
    connect(m_links.cart, &CartProvider::changed, this, &CheckoutController::changed);
}

void CheckoutController::setDialCode(const QString &dialCode) {
    if (m_dialCode == dialCode)
        return;
    m_dialCode = dialCode;
    emit changed();
}

QString CheckoutController::itemsPriceText() const {
    return PriceConverter::convertPrice(m_links.cart->totals().itemsPrice);
}
QString CheckoutController::extrasText() const {
    return QStringLiteral("(+) ") + PriceConverter::convertPrice(m_links.cart->totals().extras);
}
QString CheckoutController::discountText() const {
    return QStringLiteral("(-) ") + PriceConverter::convertPrice(m_links.cart->totals().discount);
}
QString CheckoutController::totalText() const {
    return PriceConverter::convertPrice(m_links.cart->totals().amountToPay());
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
        orderId = co_await m_links.database->insertOrder(order, lines);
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
