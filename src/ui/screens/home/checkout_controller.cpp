/*
 * Takes a cart through payment to a stored order and on to the next sale. The payment method, the
 * typed amount and the open tender belong to the sale in progress and return to their defaults
 * once the cart is empty. Placing an order writes the customer to the cart, checks the lines and
 * the payment, saves, reads the receipt number and shows a success sheet. The cart is emptied only
 * when that sheet closes, by timer or by the cashier starting the next sale. Saving is a
 * coroutine, so the controller may be destroyed while it waits.
 */
#include "checkout_controller.h"

#include "data/helper/number_text.h"
#include "data/model/order_model.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "platform/clock.h"
#include "provider/order_provider.h"
#include "relink.h"
#include "utill/detach.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <QTimer>
#include <QVariantMap>

namespace brimvale {

CheckoutController::CheckoutController(QObject *parent)
    : CheckoutController(Links{}, {}, parent) {}

CheckoutController::CheckoutController(Links links, Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {
    // The cart goes in through setCart instead of with the other links, because that is where its
    // changed signal gets connected; until then m_links holds null.
    CartProvider *cart = links.cart;
    links.cart = nullptr;
    m_links = links;
    setCart(cart);
}

void CheckoutController::setCart(CartProvider *cart) {
    if (relink(m_links.cart, cart, this, [this](CartProvider *next) {
            connect(next, &CartProvider::changed, this, [this] {
                // An emptied cart (reset, held, last line removed) starts the
                // next sale afresh.
                if (!hasLines())
                    startNextOrder();
                emit changed();
            });
        }))
        emit changed();
}

CartTotals CheckoutController::currentTotals() const { return m_links.cart ? m_links.cart->totals() : CartTotals{}; }

QString CheckoutController::dialCode() const {
    // Without a cart the default code is shown, while setDialCode has nowhere to store a choice
    // and does nothing.
    return m_links.cart ? m_links.cart->dialCode() : CartSnapshot::kDefaultDialCode;
}

void CheckoutController::setDialCode(const QString &dialCode) {
    // The cart tells the change (changed follows the cart's).
    if (m_links.cart)
        m_links.cart->setDialCode(dialCode);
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
QString CheckoutController::taxText() const {
    return QStringLiteral("(+) ") + PriceConverter::convertPrice(currentTotals().tax);
}
QString CheckoutController::totalText() const {
    return PriceConverter::convertPrice(currentTotals().amountToPay());
}

void CheckoutController::setTill(TillSettings *till) {
    if (m_till == till)
        return;
    // Drops the old till's connection, so its later changes can't alter the method here.
    if (m_till)
        disconnect(m_till, nullptr, this, nullptr);
    m_till = till;
    if (till) {
        // The new till's method applies at once; a null till leaves the current method as it is.
        m_method = till->method();
        // A new default applies to the order that has not started yet.
        connect(till, &TillSettings::changed, this, [this] {
            // An order counts as started once it has lines or its tender is open, and from then on
            // the cashier's choice stands.
            if (!hasLines() && !m_tenderOpen && m_till && m_method != m_till->method()) {
                m_method = m_till->method();
                emit changed();
            }
        });
    }
    emit changed();
}

void CheckoutController::setPaymentMethod(const QString &key) {
    const std::optional<PaymentMethod> method = paymentMethodOf(key);
    if (!method || *method == m_method)
        return;
    m_method = *method;
    emit changed();
}

void CheckoutController::chooseMethod(const QString &key) {
    const std::optional<PaymentMethod> method = paymentMethodOf(key);
    // Choosing the method that is already set still goes through while the tender is closed,
    // because it has to open it. An unknown key changes nothing.
    if (!method || (*method == m_method && m_tenderOpen))
        return;
    m_method = *method;
    m_tenderOpen = true;
    emit changed();
}

// Emits nothing itself: both callers emit changed afterwards, once the whole state is consistent.
// Without a till the method falls back to cash.
void CheckoutController::startNextOrder() {
    m_tenderedText.clear();
    m_tenderOpen = false;
    m_method = m_till ? m_till->method() : PaymentMethod::Cash;
}

void CheckoutController::setTenderedText(const QString &text) {
    if (m_tenderedText == text)
        return;
    m_tenderedText = text;
    emit changed();
}

// Has three outcomes: no value for blank text, NaN for text that is not an amount, otherwise the
// number. "12.50" gives 12.5, while "abc" gives NaN and so does "-5", which parses but fails the
// check for 0 or more.
std::optional<double> CheckoutController::tendered() const {
    const QString text = m_tenderedText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString digits = text;
    digits.remove(PriceConverter::currencySign());
    bool ok = false;
    const double value = digits.trimmed().toDouble(&ok);
    return ok && value >= 0 ? value : std::numeric_limits<double>::quiet_NaN();
}

Tender::Settlement CheckoutController::settlement() const {
    const std::optional<double> given = tendered();
    // NaN is caught here, so Tender::settle gets either a real number or no value.
    if (isCash() && given && std::isnan(*given))
        return {false, 0, 0, getTranslated(QStringLiteral("tender_not_an_amount"))};
    // An amount typed under cash is withheld for the other methods, so leftover text can't affect
    // them.
    return Tender::settle(m_method, currentTotals().amountToPay(), isCash() ? given : std::nullopt);
}

QVariantList CheckoutController::quickAmounts() const {
    QVariantList out;
    for (const double amount : Tender::quickAmounts(currentTotals().amountToPay()))
        out.append(QVariantMap{{QStringLiteral("amount"), amount},
                               {QStringLiteral("text"), PriceConverter::money(amount)}});
    return out;
}

QString CheckoutController::changeText() const {
    if (!isCash())
        return {};
    const Tender::Settlement paid = settlement();
    return paid.accepted ? PriceConverter::money(paid.change) : QString();
}

QString CheckoutController::tenderError() const {
    // An empty cart shows no error, as there is nothing to pay yet.
    return hasLines() ? settlement().error : QString();
}

// These are finished texts and not bindings, so the sheet keeps the sale's figures after the cart
// is emptied. Amount given and change are blank unless the method is cash.
QVariantMap CheckoutController::totalsTexts(const CartTotals &totals, PaymentMethod method,
                                            const Tender::Settlement &paid, qint64 orderId) {
    QVariantMap texts = totalsTexts(totals);
    texts.insert(QStringLiteral("methodText"), paymentMethodLabel(paymentMethodKey(method)));
    const bool cash = method == PaymentMethod::Cash;
    texts.insert(QStringLiteral("tenderedText"), cash ? PriceConverter::money(paid.tendered) : QString());
    texts.insert(QStringLiteral("changeText"), cash ? PriceConverter::money(paid.change) : QString());
    texts.insert(QStringLiteral("orderId"), orderId);
    return texts;
}

QVariantMap CheckoutController::totalsTexts(const CartTotals &totals) {
    return {{QStringLiteral("itemsPriceText"), PriceConverter::convertPrice(totals.itemsPrice)},
            {QStringLiteral("extrasText"), QStringLiteral("(+) ") + PriceConverter::convertPrice(totals.extras)},
            {QStringLiteral("discountText"), QStringLiteral("(-) ") + PriceConverter::convertPrice(totals.discount)},
            {QStringLiteral("taxText"), QStringLiteral("(+) ") + PriceConverter::convertPrice(totals.tax)},
            {QStringLiteral("totalText"), PriceConverter::convertPrice(totals.amountToPay())}};
}

QString CheckoutController::limitedName(const QString &name) {
    if (name.size() <= kMaxNameLength)
        return name;
    // The length counts UTF-16 units, and a character such as an emoji takes two. If the last unit
    // kept were the first half of such a pair, the cut falls one unit earlier, so no broken half
    // is stored.
    const bool splitsAPair = name.at(kMaxNameLength - 1).isHighSurrogate();
    return name.left(splitsAPair ? kMaxNameLength - 1 : kMaxNameLength);
}

// Needs a cart, since m_links.cart is used without a check. The amounts come from one totals
// value, so amount, tax and extras agree with each other.
OrderModel CheckoutController::buildOrder(const QString &name, const QString &phone, const QDateTime &now) const {
    const CartTotals totals = m_links.cart->totals();
    OrderModel order;
    order.orderAmount = totals.amountToPay();
    order.totalTaxAmount = QString::fromStdString(numberText(totals.tax));
    order.customerName = limitedName(name);
    const QString trimmed = phone.trimmed();
    order.customerPhone = phone.isEmpty() ? QString() : dialCode() + trimmed;
    order.totalVariantAmount = totals.extras;
    // The file keeps the counter's wall-clock time, whatever zone the clock
    // gave the moment in.
    order.orderDate = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    order.isSynced = 0;
    return order;
}

void CheckoutController::placeOrder(const QString &name, const QString &phone) {
    // Ignores a repeated press while an order is being saved, and an empty cart.
    if (!m_placing && hasLines())
        detach(placeOrderAsync(name, phone), "placing an order");
}

// The texts are taken by value because the coroutine may outlive the caller's strings. They are
// stored in the cart first, as placeCartOrderAsync reads the customer from there.
QCoro::Task<std::optional<qint64>> CheckoutController::placeOrderAsync(QString name, QString phone) {
    if (m_links.cart) {
        m_links.cart->setCustomerName(name);
        m_links.cart->setCustomerPhone(phone);
    }
    co_return co_await placeCartOrderAsync();
}

void CheckoutController::placeCartOrder() {
    if (!m_placing && hasLines())
        detach(placeCartOrderAsync(), "placing an order");
}

QCoro::Task<std::optional<qint64>> CheckoutController::placeCartOrderAsync() {
    // After each wait this pointer is checked before a member is touched; if the controller is
    // gone, only the local orderId is returned.
    QPointer<CheckoutController> self(this);
    // Set before the first wait, so a second placeCartOrder is turned away while this one runs.
    m_placing = true;
    emit changed();
    // Lines, note, method and payment are copied before saving, so a change to the cart during the
    // wait can't reach the order or its sheet.
    const std::vector<CartModel> lines = m_links.cart->cartList();
    const QString orderNote = m_links.cart->orderNote();
    // One reading of the clock dates both the order and its payment.
    const QDateTime now = m_clock();
    const OrderModel order = buildOrder(m_links.cart->customerName(), m_links.cart->customerPhone(), now);
    const PaymentMethod method = m_method;
    const Tender::Settlement paid = settlement();
    // Nothing is stored for a sale that cannot be made (a line of a product
    // without a usable price, kept from before, or an amount below 0), nor
    // before the cashier took the right amount.
    const bool unavailableLine = std::any_of(lines.begin(), lines.end(),
                                             [](const CartModel &line) { return !line.product.hasUsablePrice(); });
    QString refusal;
    // The first reason that applies is the one shown, so a line without a usable price is reported
    // before a wrong amount.
    if (unavailableLine)
        refusal = getTranslated(QStringLiteral("order_has_unavailable_product"));
    else if (!std::isfinite(order.orderAmount) || order.orderAmount < 0)
        refusal = getTranslated(QStringLiteral("order_amount_below_zero"));
    else if (!paid.accepted)
        refusal = paid.error;
    if (!refusal.isEmpty()) {
        m_placing = false;
        emit changed();
        if (m_links.messenger)
            m_links.messenger->showCustomSnackBar(refusal, true);
        emit orderFailed(refusal);
        co_return std::nullopt;
    }
    OrderPayment payment;
    payment.method = paymentMethodKey(method);
    payment.tendered = paid.tendered;
    payment.changeDue = paid.change;
    payment.createdAt = paymentTimestamp(now);
    std::optional<qint64> orderId;
    QString failure;
    try {
        // Throwing here sends a missing order holder down the same path as a failed save.
        if (!m_links.orders)
            throw std::runtime_error("no order holder");
        orderId = co_await m_links.orders->saveOrder(order, lines, payment, orderNote);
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
        const QString message = getTranslated(QStringLiteral("order_not_saved")).arg(failure);
        if (m_links.messenger)
            m_links.messenger->showCustomSnackBar(message, true);
        emit orderFailed(message);
        co_return orderId;
    }
    m_lastOrderId = *orderId;
    // Totals come from the saved copy of the lines and not from the cart, which may have changed
    // during the save.
    QVariantMap shown = totalsTexts(CartTotals::of(lines), method, paid, *orderId);
    // The number to call out: the receipt number the store gave the sale.
    const QString receiptText = co_await receiptNumberOf(*orderId);
    if (!self)
        co_return orderId;
    shown.insert(QStringLiteral("receiptText"), receiptText);
    shown.insert(QStringLiteral("checkout"), QVariant::fromValue<QObject *>(this));
    m_successOpen = true;
    if (m_links.navigator)
        m_links.navigator->showBottomSheet(QStringLiteral("OrderSuccessDialog"), shown);
    m_placing = false;
    emit changed();
    // The receipt and the drawer go to the printer on their own: a printer
    // that fails or takes its time never holds up the next sale.
    const bool openDrawer = method == PaymentMethod::Cash && m_till && m_till->drawerKick() &&
                            !m_till->thermalPrinter().isEmpty();
    // Only one of the two signals goes out: a wanted receipt carries the drawer request with it,
    // and drawerWanted is for a sale without one. A double holds whole order numbers exactly up to
    // 2^53.
    if (m_till && m_till->printAfterSale())
        emit receiptWanted(double(*orderId), openDrawer);
    else if (openDrawer)
        emit drawerWanted();
    // Created at the first sale and reused, so the timeout is connected once.
    if (!m_successTimer) {
        m_successTimer = new QTimer(this);
        m_successTimer->setSingleShot(true);
        connect(m_successTimer, &QTimer::timeout, this, &CheckoutController::closeSuccessView);
    }
    m_successTimer->start(m_successDelay);
    co_return orderId;
}

QCoro::Task<QString> CheckoutController::receiptNumberOf(qint64 orderId) {
    std::vector<qint64> ids{orderId};
    std::map<qint64, OrderPayment> payments;
    try {
        payments = co_await m_links.orders->paymentsOf(std::move(ids));
    } catch (const std::exception &e) {
        qCWarning(lcDb) << "receipt number not read:" << e.what();
    }
    // From here on only locals are used, so the controller may have gone during the wait. An order
    // without a payment record gives empty text.
    const auto found = payments.find(orderId);
    co_return found == payments.end() ? QString() : found->second.receiptNumberText();
}

void CheckoutController::startNextSale(const QString &typed) {
    if (!m_successOpen)
        return;
    closeSuccessView();
    // Sent after closing, because closing emits fieldsCleared and a listener emptying its fields
    // then would lose the typed text.
    if (!typed.isEmpty())
        emit typedAhead(typed);
}

void CheckoutController::closeSuccessView() {
    if (!m_successOpen)
        return;
    // Cleared before anything else, so a second call, from the timer or out of the signals below,
    // returns at once and can't empty the next sale's cart.
    m_successOpen = false;
    if (m_successTimer)
        m_successTimer->stop();
    m_links.cart->resetCartList();
    m_links.cart->clearCustomer();
    startNextOrder();
    emit changed();
    emit fieldsCleared();
    if (m_links.orders)
        detach(m_links.orders->fetchAllOrdersAndDetails(), "reading the local orders");
    // Pops only while the sheet is on top; if it has already been left, pop would close another
    // page.
    if (m_links.navigator && m_links.navigator->topRoute() == QLatin1String("OrderSuccessDialog"))
        m_links.navigator->pop();
}

} // namespace brimvale
