/*
 * Keeps today's orders as list rows, rebuilt whenever the order provider reports a change, and
 * opens the details page for a chosen row. sync() joins orders, payments, unreadable marks and
 * lines by order id, and data() answers from those joined rows alone. The controller starts the
 * loading and exposes its progress; loaded orders reach the model through the provider's changed
 * signal, not through the controller. Order notes are the exception to the join: they are fetched
 * from the provider when a row is opened.
 */
#include "today_orders.h"

#include "data/helper/helpers.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "order_details.h"
#include "provider/order_provider.h"
#include "utill/detach.h"
#include "relink.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <unordered_map>

namespace brimvale {

// Model

TodayOrdersModel::TodayOrdersModel(QObject *parent) : TodayOrdersModel(nullptr, nullptr, parent) {}

TodayOrdersModel::TodayOrdersModel(OrderProvider *orders, Navigator *navigator, QObject *parent)
    : SnapshotListModel(parent)
    , m_navigator(navigator) {
    setOrders(orders);
}

void TodayOrdersModel::setOrders(OrderProvider *orders) {
    // The first call (from the constructor) reads the rows even without orders.
    if (!relink(m_orders, orders, this,
                [this](OrderProvider *next) { connect(next, &OrderProvider::changed, this, &TodayOrdersModel::sync); }) &&
        orders)
        return;
    // The signal only tells of later changes, so a new provider is read at once. With a null
    // provider this empties the list.
    sync();
    emit linksChanged();
}

void TodayOrdersModel::setNavigator(Navigator *navigator) {
    // Used only when a row is opened, so the rows need no refresh.
    m_navigator = navigator;
    emit linksChanged();
}

void TodayOrdersModel::sync() {
    std::vector<Row> rows;
    // Without a provider the new list stays empty, and syncing it below removes the old rows.
    if (m_orders) {
        const auto &payments = m_orders->todayPayments();
        const auto &unreadable = m_orders->todayUnreadableOrders();
        for (const OrderModel &order : m_orders->todayOrderList()) {
            // An order without an id cannot be matched, so it gets no payment and is not marked
            // unreadable.
            const auto paid = order.id ? payments.find(*order.id) : payments.end();
            // The lines start empty and are filled in further down.
            rows.push_back(Row{order, {}, paid != payments.end() ? std::optional(paid->second) : std::nullopt,
                               order.id && unreadable.contains(*order.id)});
        }
        // Highest id first, with a missing id counted as 0: ids 3, none and 7 become 7, 3, none.
        // The stable sort keeps the provider's order among equal ids.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row &a, const Row &b) { return a.order.id.value_or(0) > b.order.id.value_or(0); });
        // One pass over the lines; an order without an id has none.
        std::unordered_map<qint64, size_t> rowOf;
        // Built after the sort because it stores row positions; sorting later would send lines to
        // the wrong orders. If an id occurs twice, emplace() keeps the first row and that one gets
        // the lines.
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].order.id)
                rowOf.emplace(*rows[row].order.id, row);
        for (const OrderDetailsModel &line : m_orders->todayOrderDetailsList()) {
            const auto it = line.orderId ? rowOf.find(*line.orderId) : rowOf.end();
            // Lines whose order is not in the list are dropped. The others keep the provider's
            // sequence, which decides the line that supplies the row's picture.
            if (it != rowOf.end())
                rows[it->second].lines.push_back(line);
        }
    }
    // The lines may arrive after their orders: either change refreshes the rows.
    syncRows(m_rows, std::move(rows), [](const Row &row) { return row.order.id.value_or(-1); });
}

std::optional<std::pair<OrderModel, std::vector<OrderDetailsModel>>> TodayOrdersModel::orderAt(int row) const {
    if (row < 0 || size_t(row) >= m_rows.size())
        return std::nullopt;
    // Returns copies, so the result stays valid when a later sync() replaces the rows.
    return std::pair{m_rows[size_t(row)].order, m_rows[size_t(row)].lines};
}

OrderNotes TodayOrdersModel::notesOf(const OrderModel &order) const {
    if (!m_orders || !order.id)
        return {};
    const auto &notes = m_orders->todayNotes();
    const auto found = notes.find(*order.id);
    return found == notes.end() ? OrderNotes{} : found->second;
}

void TodayOrdersModel::open(int row) const {
    // An invalid row opens nothing. The moves empty the local copy, and a braced list is evaluated
    // from left to right, so the notes are looked up with the order still held in the row. The
    // true marks the order as a sale of this counter, which the details page requires for a void.
    if (auto order = orderAt(row))
        OrderDetailsInput::open(m_navigator, {std::move(order->first), std::move(order->second), true,
                                              m_rows[size_t(row)].payment, notesOf(m_rows[size_t(row)].order)});
}

int TodayOrdersModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant TodayOrdersModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const OrderModel &order = m_rows[size_t(index.row())].order;
    const std::vector<OrderDetailsModel> &lines = m_rows[size_t(index.row())].lines;
    switch (role) {
    // An order without an id gives an invalid variant, which QML sees as undefined and not as 0.
    case OrderIdRole: return order.id ? QVariant(*order.id) : QVariant();
    case VoidedRole: {
        const auto &payment = m_rows[size_t(index.row())].payment;
        return payment && payment->isVoided();
    }
    case ItemsTextRole: return OrderDetailsTexts::itemCount(lines.size());
    case TotalTextRole:
        return getTranslated(QStringLiteral("total")) + QStringLiteral(": ") + PriceConverter::convertPrice(order.orderAmount);
    case ReceiptNumberRole: {
        const auto &payment = m_rows[size_t(index.row())].payment;
        return payment ? payment->receiptNumberText() : QString();
    }
    case TimeTextRole: {
        // The order's own local time; the payment's stamp for a row without one.
        const auto &payment = m_rows[size_t(index.row())].payment;
        QDateTime placed;
        if (order.orderDate)
            placed = QDateTime::fromString(*order.orderDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Also used when the order's date cannot be parsed. The stamp is converted to local time
        // first: 12:30 UTC shows as 14:30 in a zone two hours ahead.
        if (!placed.isValid() && payment && payment->createdAt)
            placed = QDateTime::fromString(*payment->createdAt, Qt::ISODate).toLocalTime();
        return placed.isValid() ? placed.toString(QStringLiteral("HH:mm")) : QString();
    }
    case UnreadableRole: return m_rows[size_t(index.row())].unreadable;
    // Only a stored 0 counts as waiting for upload.
    case UploadWaitingRole: return order.isSynced == 0;
    case CustomerTextRole: {
        // Trimmed before the test, so a name made of blanks counts as missing and the phone number
        // takes its place.
        const QString name = order.customerName.value_or(QString()).trimmed();
        return name.isEmpty() ? order.customerPhone.value_or(QString()).trimmed() : name;
    }
    case PictureRole: {
        // Only the first line is asked, so an order whose second line alone has a picture shows
        // none.
        if (!lines.empty() && lines.front().productDetails && lines.front().productDetails->imageLocalPath &&
            !lines.front().productDetails->imageLocalPath->isEmpty())
            return QUrl::fromLocalFile(*lines.front().productDetails->imageLocalPath);
        qCDebug(lcUi) << "Error: Image not found";
        return QUrl();
    }
    default: return {};
    }
}

QHash<int, QByteArray> TodayOrdersModel::roleNames() const {
    return {{OrderIdRole, "orderId"},         {ItemsTextRole, "itemsText"},       {TotalTextRole, "totalText"},
            {PictureRole, "picture"},         {VoidedRole, "voided"},             {ReceiptNumberRole, "receiptNumber"},
            {TimeTextRole, "timeText"},       {CustomerTextRole, "customerText"},
            {UnreadableRole, "unreadable"},   {UploadWaitingRole, "uploadWaiting"}};
}

// Controller

TodayOrdersController::TodayOrdersController(QObject *parent) : TodayOrdersController(nullptr, parent) {}

TodayOrdersController::TodayOrdersController(OrderProvider *orders, QObject *parent)
    : QObject(parent) {
    setOrders(orders);
}

void TodayOrdersController::setOrders(OrderProvider *orders) {
    if (!relink(m_orders, orders, this, [this](OrderProvider *next) {
            connect(next, &OrderProvider::changed, this, &TodayOrdersController::changed);
        }))
        return;
    // Loading depends on the provider, so it has to be read again after a switch even if the new
    // provider has not signalled anything yet.
    emit changed();
}

bool TodayOrdersController::loading() const { return m_orders && m_orders->isLoading(); }

void TodayOrdersController::start() {
    // Needs the provider to be set beforehand; without one the call does nothing. The task's
    // outcome is not awaited here, as the provider's changed signal brings the news.
    if (m_orders)
        detach(m_orders->getTodayOrders(), "today's orders");
}

} // namespace brimvale
