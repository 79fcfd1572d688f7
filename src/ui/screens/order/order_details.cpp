/*
 * Shows one order as texts and list rows for a QML page and voids a sale on request.
 * OrderDetailsInput::open packs a snapshot of the order into the route arguments, setOrder stores
 * it and feeds the line model, and the text getters compute from that snapshot at every read, so
 * emitting changed() refreshes them. The links have to be set before start(), which takes the
 * picture address and begins to follow the connection state. A void runs as a coroutine through
 * the order provider and, on success, is written back into the held snapshot so the page updates
 * without a reload.
 */
#include "order_details.h"

#include "data/helper/helpers.h"
#include "data/helper/number_text.h"
#include "di_container.h"
#include "helper/date_converter.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"
#include "navigation/navigator.h"
#include "provider/config_provider.h"
#include "service_locator.h"
#include "utill/detach.h"
#include "relink.h"

#include <QFileInfo>
#include <QUrl>

namespace brimvale {

namespace {

double unitPrice(const OrderDetailsModel &line) {
    return line.productDetails ? line.productDetails->price.value_or(0) : 0;
}

// A JSON value read as a number: numbers as they are, numeric texts read.
double numberOf(const nlohmann::ordered_json &value) {
    // The type is tested before get(), which throws when the stored type does not match.
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return readNumber(QString::fromStdString(value.get<std::string>()));
    // Null, booleans, arrays and objects count as 0.
    return 0;
}

// A missing key and a value that is not a string both give an empty text, so callers need no check
// of their own.
QString textOf(const nlohmann::ordered_json &object, const char *key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The file is looked up again at each call, so a picture deleted since the order was stored gives
// an empty URL instead of a broken one.
QUrl localPicture(const std::optional<ProductModel> &product) {
    if (!product || !product->imageLocalPath || product->imageLocalPath->isEmpty() ||
        !QFileInfo::exists(*product->imageLocalPath))
        return {};
    return QUrl::fromLocalFile(*product->imageLocalPath);
}

} // namespace

// Input

QVariantMap OrderDetailsInput::arguments() const {
    return {{QStringLiteral("order"), QVariant::fromValue(*this)}};
}

void OrderDetailsInput::open(Navigator *navigator, OrderDetailsInput input) {
    if (navigator)
        navigator->push(QStringLiteral("OrderDetailsScreen"), input.arguments());
}

// Texts

double OrderDetailsTexts::itemsPrice(const std::vector<OrderDetailsModel> &lines) {
    double price = 0;
    double discount = 0;
    for (const OrderDetailsModel &line : lines) {
        // Three pieces at 5.00 with a line discount of 1.00 add 15.00 to the price and 1.00 to the
        // discount, so the line contributes 14.00.
        price += unitPrice(line) * double(line.quantity.value_or(1));
        discount += line.discountOnProduct.value_or(0);
    }
    return price - discount;
}

QString OrderDetailsTexts::unitPriceText(const OrderDetailsModel &line) {
    return PriceConverter::convertPrice(unitPrice(line) - line.discountOnProduct.value_or(0));
}

QString OrderDetailsTexts::oldPriceText(const OrderDetailsModel &line) {
    return line.discountOnProduct.value_or(0) > 0 ? PriceConverter::convertPrice(unitPrice(line)) : QString();
}

QVariantList OrderDetailsTexts::variants(const OrderDetailsModel &line) {
    QVariantList groups;
    if (!line.variantsPrice || !line.variants || !line.variants->is_array())
        return groups;
    for (const auto &entry : *line.variants) {
        if (!entry.is_object())
            continue;
        QVariantList rows;
        const auto chosen = entry.find("selected_variants");
        if (chosen != entry.end() && chosen->is_array()) {
            for (const auto &variant : *chosen) {
                if (!variant.is_object())
                    continue;
                const auto price = variant.find("additional_price");
                // An entry with variant "Large" and additional_price "1.50" gives the label
                // "Large" and the converted 1.50 between "(+" and ")". Without a price the row
                // shows the converted 0.
                rows.append(QVariantMap{
                    {QStringLiteral("label"), textOf(variant, "variant")},
                    {QStringLiteral("price"),
                     QStringLiteral("(+") + PriceConverter::convertPrice(price != variant.end() ? numberOf(*price) : 0) +
                         QLatin1Char(')')}});
            }
        }
        // The group is added even when no row was collected, so a selection without readable
        // variants still shows its heading.
        groups.append(QVariantMap{{QStringLiteral("heading"), textOf(entry, "attribute_name")},
                                  {QStringLiteral("rows"), rows}});
    }
    return groups;
}

QString OrderDetailsTexts::productName(const OrderDetailsModel &line) {
    if (line.productDetails && line.productDetails->name)
        return *line.productDetails->name;
    // The translated pattern needs a %1 marker, which arg() replaces with the product id.
    return line.productId ? getTranslated(QStringLiteral("product_number")).arg(*line.productId)
                          : getTranslated(QStringLiteral("unknown_product"));
}

QString OrderDetailsTexts::itemCount(size_t lines) {
    // Only exactly one line takes the singular word, so an empty order reads "0" with the plural.
    return QStringLiteral("%1 ").arg(lines) + getTranslated(lines == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

// Lines

OrderLinesModel::OrderLinesModel(QObject *parent)
    : SnapshotListModel(parent) {}

void OrderLinesModel::setLines(std::vector<OrderDetailsModel> lines, OrderNotes notes) {
    // Compared before the move below, which replaces the old notes.
    const bool notesChanged = notes != m_notes;
    m_notes = std::move(notes);
    // The line id is the key of a row; lines without an id share the key -1.
    syncRows(m_lines, std::move(lines), [](const OrderDetailsModel &line) { return line.id.value_or(-1); });
    // The notes are kept beside the lines and are not part of what syncRows is given, so a change
    // in them has to be announced separately. The check for an empty list avoids a range that ends
    // at row -1.
    if (notesChanged && !m_lines.empty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1), {NoteRole});
}

void OrderLinesModel::setOnline(bool online) {
    if (online == m_online)
        return;
    m_online = online;
    // Only the picture depends on the connection; the local picture role gives the same answer
    // either way.
    if (!m_lines.empty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1), {PictureRole});
}

// The list is flat, so a valid parent has no children.
int OrderLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QVariant OrderLinesModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const OrderDetailsModel &line = m_lines[size_t(index.row())];
    switch (role) {
    case NameRole: return OrderDetailsTexts::productName(line);
    case UnitPriceTextRole: return OrderDetailsTexts::unitPriceText(line);
    case OldPriceTextRole: return OrderDetailsTexts::oldPriceText(line);
    case QuantityTextRole: return QStringLiteral("%1x").arg(line.quantity.value_or(1));
    case PictureRole:
        // Online: the server's picture (the page falls back to the local file
        // when it cannot be loaded); offline: the local file.
        if (m_online && !m_imageBaseUrl.isEmpty() && line.productDetails && line.productDetails->image &&
            !line.productDetails->image->isEmpty())
            return QUrl(m_imageBaseUrl + QLatin1Char('/') + *line.productDetails->image);
        // Also reached while online when the base address or the product's image name is missing.
        return localPicture(line.productDetails);
    case LocalPictureRole: return localPicture(line.productDetails);
    case VariantsRole: return OrderDetailsTexts::variants(line);
    case NoteRole: return m_notes.lineNote(line.id);
    default: return {};
    }
}

QHash<int, QByteArray> OrderLinesModel::roleNames() const {
    return {{NameRole, "name"},           {UnitPriceTextRole, "unitPriceText"}, {OldPriceTextRole, "oldPriceText"},
            {QuantityTextRole, "quantityText"}, {PictureRole, "picture"},   {LocalPictureRole, "localPicture"},
            {VariantsRole, "variants"}, {NoteRole, "note"}};
}

// Controller

OrderDetailsController::OrderDetailsController(QObject *parent) : OrderDetailsController(nullptr, nullptr, parent) {}

// Only stores the links. The signals of the status are connected in start().
OrderDetailsController::OrderDetailsController(OnlineStatus *status, ConfigProvider *config, QObject *parent)
    : QObject(parent)
    , m_status(status)
    , m_config(config) {}

void OrderDetailsController::setOnlineStatus(OnlineStatus *status) {
    // The page follows the new state from its next start().
    if (!relink(m_status, status, this, [](OnlineStatus *) {}))
        return;
    emit linksChanged();
}

void OrderDetailsController::setConfig(ConfigProvider *config) {
    m_config = config;
    emit linksChanged();
}

void OrderDetailsController::setOrder(const QVariant &order) {
    // A variant that holds another type yields a default input, which shows as an order without id
    // or lines. The snapshot is stored before changed() is emitted because the getters read from
    // it.
    m_input = order.value<OrderDetailsInput>();
    // The model gets its own copy, since itemsPriceText() and itemCount() keep reading the lines
    // of the snapshot.
    m_lines.setLines(m_input.lines, m_input.notes);
    emit changed();
}

QString OrderDetailsController::orderIdText() const {
    return m_input.order.id ? QString::number(*m_input.order.id) : QString();
}

QString OrderDetailsController::dateText() const {
    return m_input.order.createdAt ? DateConverter::isoStringToLocalDateOnly(*m_input.order.createdAt) : QString();
}

// An empty text counts as absent here, so a name of "" without a phone number gives false although
// hasCustomerName() is true.
bool OrderDetailsController::showCustomer() const {
    const auto &order = m_input.order;
    return (order.customerName && !order.customerName->isEmpty()) ||
           (order.customerPhone && !order.customerPhone->isEmpty());
}

QString OrderDetailsController::itemsPriceText() const {
    return PriceConverter::convertPrice(OrderDetailsTexts::itemsPrice(m_input.lines));
}

QString OrderDetailsController::taxText() const {
    // The tax is stored as text, hence the conversion from text; a missing amount is shown as "0"
    // converted.
    return QStringLiteral("(+) ") + PriceConverter::convertPriceText(m_input.order.totalTaxAmount.value_or(QStringLiteral("0")));
}

QString OrderDetailsController::extrasText() const {
    return QStringLiteral("(+) ") + PriceConverter::convertPrice(m_input.order.totalVariantAmount.value_or(0));
}

// The amount stored with the order, not a sum of the item, tax and extras texts above.
QString OrderDetailsController::totalText() const { return PriceConverter::convertPrice(m_input.order.orderAmount); }

void OrderDetailsController::start() {
    // Setting the address does not notify the view. It therefore comes before _followOnline(),
    // whose switch to online makes the view read the pictures again, now with the address in
    // place.
    if (m_config && m_config->configModel() && m_config->configModel()->baseUrls &&
        m_config->configModel()->baseUrls->productImageUrl)
        m_lines.setImageBaseUrl(*m_config->configModel()->baseUrls->productImageUrl);
    if (!m_status)
        return;
    // The unique connection lets start() run repeatedly without calling the slot several times per
    // signal. It works only with a member function as the slot, not with a lambda.
    connect(m_status, &OnlineStatus::onlineChanged, this, &OrderDetailsController::_followOnline, Qt::UniqueConnection);
    connect(m_status, &OnlineStatus::knownChanged, this, &OrderDetailsController::_followOnline, Qt::UniqueConnection);
    // The signals report later changes only, so the present state is read once here.
    _followOnline();
}

void OrderDetailsController::_followOnline() {
    // Offline until the first connectivity answer is in.
    const bool online = m_status && m_status->known() && m_status->online();
    // The model is switched first, so that its picture URLs already match when onlineChanged()
    // reaches the page.
    m_lines.setOnline(online);
    if (online != m_online) {
        m_online = online;
        emit onlineChanged();
    }
}

} // namespace brimvale

namespace brimvale {

// No connection is needed, because the provider is used only while a sale is being voided.
void OrderDetailsController::setOrders(OrderProvider *orders) {
    m_orders = orders;
    emit linksChanged();
}

void OrderDetailsController::setMessenger(Messenger *messenger) {
    m_messenger = messenger;
    emit linksChanged();
}

void OrderDetailsController::setClock(Clock *clock) {
    m_clock = clock;
    emit linksChanged();
}

QString OrderDetailsController::receiptText() const {
    if (!m_input.payment || !m_input.payment->receiptNumber)
        return {};
    return getTranslated(QStringLiteral("receipt_no")) + QLatin1Char(' ') + m_input.payment->receiptNumberText();
}

QString OrderDetailsController::paymentText() const {
    if (!m_input.payment || !m_input.payment->method)
        return {};
    const OrderPayment &payment = *m_input.payment;
    QString text = paymentMethodLabel(payment.method);
    // Tendered money and change are shown for cash only; a payment by another method shows just
    // its label. A missing change amount is shown as 0.
    if (paymentMethodOf(*payment.method) == PaymentMethod::Cash && payment.tendered) {
        text += QStringLiteral(" · ") + getTranslated(QStringLiteral("tendered")) + QLatin1Char(' ') +
                PriceConverter::convertPrice(*payment.tendered) + QStringLiteral(" · ") +
                getTranslated(QStringLiteral("change_due")) + QLatin1Char(' ') +
                PriceConverter::convertPrice(payment.changeDue.value_or(0));
    }
    return text;
}

QString OrderDetailsController::voidText() const {
    if (!voided())
        return {};
    // A sale of the back office's history carries no reason.
    const QString reason = m_input.payment ? m_input.payment->voidReason.value_or(QString()) : QString();
    return reason.isEmpty() ? getTranslated(QStringLiteral("voided"))
                            : getTranslated(QStringLiteral("voided")) + QStringLiteral(": ") + reason;
}

bool OrderDetailsController::voided() const {
    // Both places are asked because voidOrderAsync() records a void in the payment and leaves the
    // order's own voidedAt untouched.
    return (m_input.payment && m_input.payment->isVoided()) || m_input.order.voidedAt.has_value();
}

bool OrderDetailsController::canVoid() const {
    return m_input.localSale && m_input.order.id && !voided();
}

void OrderDetailsController::voidOrder(const QString &reason) {
    // The task runs up to its first suspension before this call returns, so m_voiding is already
    // set when a second tap arrives. The guard is here and not in voidOrderAsync(), so direct
    // callers have to check voiding() themselves.
    if (!m_voiding)
        detach(voidOrderAsync(reason), "voiding an order");
}

// The reason is taken by value because the coroutine still uses it after the suspension, when a
// reference could point to a text that is gone.
QCoro::Task<bool> OrderDetailsController::voidOrderAsync(QString reason) {
    // The page may close while the provider works. The guarded pointer tells afterwards whether
    // the members may still be touched, and the messenger is copied so the outcome can be
    // announced even then.
    QPointer<OrderDetailsController> self(this);
    const QPointer<Messenger> messenger = m_messenger;
    // Leaves before m_voiding is set, so nothing is signalled and no message appears. canVoid()
    // also guarantees the order id that is dereferenced below.
    if (!m_orders || !canVoid())
        co_return false;
    m_voiding = true;
    emit changed();
    // Taken once, so the provider and the snapshot on the page get the same moment.
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    OrderProvider::VoidResult result;
    // A thrown error becomes a failed result, so the code below still reports it and clears
    // m_voiding. Otherwise voidOrder() would refuse every later attempt.
    try {
        result = co_await m_orders->voidOrder(*m_input.order.id, reason, now);
    } catch (const std::exception &e) {
        result = {false, getTranslated(QStringLiteral("void_failed")).arg(QString::fromUtf8(e.what()))};
    }
    if (messenger)
        messenger->showCustomSnackBar(result.message, !result.voided);
    // Has to stay ahead of every member access that follows.
    if (!self)
        co_return result.voided;
    m_voiding = false;
    if (result.voided) {
        // An existing payment keeps its method and receipt number; a sale without one starts from
        // an empty payment so that the void has a place.
        OrderPayment payment = m_input.payment.value_or(OrderPayment{});
        payment.orderId = *m_input.order.id;
        payment.voidedAt = paymentTimestamp(now);
        // Outer blanks go and inner runs shrink to one, so "  wrong   item " becomes "wrong item".
        // A reason of blanks alone ends up empty, and voidText() then shows only the word.
        payment.voidReason = reason.simplified();
        m_input.payment = std::move(payment);
    }
    // Emitted after a failure too, because voiding() has changed back.
    emit changed();
    co_return result.voided;
}

} // namespace brimvale
