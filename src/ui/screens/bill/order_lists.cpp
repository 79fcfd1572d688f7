/*
 * Feeds the bills and history pages from one OrderProvider. The provider's changed signal drives
 * two paths: the row models copy their list and tell the view what was added, while
 * OrderListController re-emits it so that loading state, counts and errors are read again. The
 * controller asks for pages, and new rows come back through the provider, not from the awaited
 * task. Models and controller accept a null provider and then show an empty list. Missing or
 * unreadable amounts and dates become empty or raw text rather than errors.
 */
#include "order_lists.h"

#include "data/helper/helpers.h"
#include "helper/date_converter.h"
#include "helper/price_converter.h"
#include "provider/config_provider.h"
#include "provider/order_provider.h"
#include "order_details.h"
#include "printing/bill_printer.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "navigation/messenger.h"
#include "utill/detach.h"
#include "relink.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace brimvale {

namespace {

/// A page that arrives unreadable is told to the cashier, not only logged.
QCoro::Task<void> tellingFailure(QCoro::Task<void> page, QPointer<Messenger> messenger) {
    // The page task is owned by this coroutine's frame, and the messenger is a QPointer because it
    // may be destroyed while the page is loading; the failure is then only logged.
    try {
        co_await std::move(page);
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "page not loaded:" << e.what();
        if (messenger)
            messenger->showCustomSnackBar(QString::fromUtf8(e.what()), true);
    }
}

} // namespace

QString BillCardTexts::amount(double value) { return PriceConverter::convertPrice(value); }

QString BillCardTexts::tax(const std::optional<QString> &totalTaxAmount) {
    if (!totalTaxAmount)
        return {};
    bool ok = false;
    const double value = totalTaxAmount->trimmed().toDouble(&ok);
    // The text is formatted only if it is a finite number: "12.50" becomes a price, while "n/a"
    // fails to parse and "nan" parses but is not finite, so both are shown as they came.
    return ok && std::isfinite(value) ? amount(value) : *totalTaxAmount;
}

QString BillCardTexts::date(const std::optional<QString> &createdAt) {
    if (!createdAt)
        return {};
    const auto parsed = DateConverter::parseIso8601(*createdAt);
    if (!parsed)
        return *createdAt;
    return DateConverter::show(*parsed, DateConverter::Shown::DayAndTime);
}

QString HistoryCardTexts::items(const OrderModel &order) {
    return OrderDetailsTexts::itemCount(order.details ? order.details->size() : 0);
}

QString HistoryCardTexts::total(const OrderModel &order) {
    return getTranslated(QStringLiteral("total")) + QStringLiteral(": ") + PriceConverter::convertPrice(order.orderAmount);
}

QString HistoryCardTexts::date(const OrderModel &order) {
    // A missing and an unreadable date both give nullopt here; the label is then followed by the
    // raw text, or by nothing if there is none.
    const auto parsed = order.createdAt ? DateConverter::parseIso8601(*order.createdAt) : std::nullopt;
    return getTranslated(QStringLiteral("order_date")) + QLatin1Char(' ') +
           (parsed ? DateConverter::formatToDayMonthYear(*parsed) : order.createdAt.value_or(QString()));
}

// Bills

// Paged rows

PagedOrdersModel::PagedOrdersModel(OrderList list, OrderProvider *orders, QObject *parent)
    : QAbstractListModel(parent)
    , m_list(list) {
    setOrders(orders);
}

void PagedOrdersModel::setOrders(OrderProvider *orders) {
    const bool changed = relink(m_orders, orders, this, [this](OrderProvider *next) {
        connect(next, &OrderProvider::changed, this, &PagedOrdersModel::sync);
    });
    // With the same provider set again, the rows are already being followed. A null provider goes
    // on even if nothing changed, so the constructor's call with null also ends in an empty model.
    if (!changed && orders)
        return;
    // Another holder's list is a new list.
    beginResetModel();
    // Only the vector for this model's own list is filled; the other stays empty, and m_list
    // decides which one is read.
    m_bills = m_orders && m_list == OrderList::Bills ? m_orders->bills().items : std::vector<BillModel>{};
    m_history = m_orders && m_list == OrderList::History ? m_orders->historyOrders().items : std::vector<OrderModel>{};
    endResetModel();
    if (changed)
        emit ordersChanged();
}

bool PagedOrdersModel::hasRow(const QModelIndex &index) const {
    // checkIndex also refuses an index of another model or a row past the end, so data() may use
    // the row to address the vector directly.
    return checkIndex(index, CheckIndexOption::IndexIsValid);
}

template <class Row> void PagedOrdersModel::follow(std::vector<Row> &rows, const std::vector<Row> &next) {
    // The size test comes first, because std::equal reads as many elements from next as rows has.
    // Rows are compared by value, so a change in an old row also counts as not extending.
    const bool extends = next.size() >= rows.size() && std::equal(rows.begin(), rows.end(), next.begin());
    if (extends && next.size() == rows.size())
        return;
    // Appending lets the view keep its place, which a reset would lose. With 2 rows held and 5 in
    // next, rows 2 to 4 are announced and inserted. A first page, a shorter list or a changed row
    // goes to the reset below.
    if (extends && !rows.empty()) {
        beginInsertRows({}, int(rows.size()), int(next.size()) - 1);
        rows.insert(rows.end(), next.begin() + std::ptrdiff_t(rows.size()), next.end());
        endInsertRows();
        return;
    }
    beginResetModel();
    rows = next;
    endResetModel();
}

void PagedOrdersModel::sync() {
    if (m_list == OrderList::Bills)
        follow(m_bills, m_orders ? m_orders->bills().items : std::vector<BillModel>{});
    else
        follow(m_history, m_orders ? m_orders->historyOrders().items : std::vector<OrderModel>{});
}

int PagedOrdersModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.isValid())
        return 0;
    return int(m_list == OrderList::Bills ? m_bills.size() : m_history.size());
}

// Bills

BillListModel::BillListModel(QObject *parent) : BillListModel(nullptr, parent) {}

BillListModel::BillListModel(OrderProvider *orders, QObject *parent)
    : PagedOrdersModel(OrderList::Bills, orders, parent) {}

QVariant BillListModel::data(const QModelIndex &index, int role) const {
    if (!hasRow(index))
        return {};
    const BillModel &bill = billRows()[size_t(index.row())];
    switch (role) {
    case CustomerNameRole: return bill.customerName.value_or(QString());
    case CustomerPhoneRole: return bill.customerPhone.value_or(QString());
    case OrderIdTextRole: return bill.orderId ? QStringLiteral("#%1").arg(*bill.orderId) : QString();
    case AmountTextRole: return BillCardTexts::amount(bill.orderAmount);
    case TaxTextRole: return BillCardTexts::tax(bill.totalTaxAmount);
    case VariantsTextRole: return bill.totalVariantAmount ? BillCardTexts::amount(*bill.totalVariantAmount) : QString();
    case ItemsCountTextRole: return bill.detailsCount ? QString::number(*bill.detailsCount) : QString();
    case DateTextRole: return BillCardTexts::date(bill.createdAt);
    default: return {};
    }
}

QHash<int, QByteArray> BillListModel::roleNames() const {
    // QML delegates bind to these names, so a role renamed here must be renamed there too.
    return {{CustomerNameRole, "customerName"}, {CustomerPhoneRole, "customerPhone"}, {OrderIdTextRole, "orderIdText"},
            {AmountTextRole, "amountText"},     {TaxTextRole, "taxText"},             {VariantsTextRole, "variantsText"},
            {ItemsCountTextRole, "itemsCountText"}, {DateTextRole, "dateText"}};
}

// History

HistoryListModel::HistoryListModel(QObject *parent) : HistoryListModel(nullptr, nullptr, parent) {}

HistoryListModel::HistoryListModel(OrderProvider *orders, ConfigProvider *config, QObject *parent)
    : PagedOrdersModel(OrderList::History, orders, parent)
    , m_config(config) {}

void HistoryListModel::setConfig(ConfigProvider *config) {
    if (config == m_config)
        return;
    m_config = config;
    // Only the picture's address is built from the config, so only that role is refreshed. With no
    // rows, index(0) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ThumbnailRole});
    emit configChanged();
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const {
    if (!hasRow(index))
        return {};
    const OrderModel &order = historyRows()[size_t(index.row())];
    switch (role) {
    case ItemsTextRole: return HistoryCardTexts::items(order);
    case TotalTextRole: return HistoryCardTexts::total(order);
    case DateTextRole: return HistoryCardTexts::date(order);
    case VoidedRole: return order.voidedAt.has_value();
    case ThumbnailRole: {
        // The order of these tests matters: each one makes the next dereference valid. Only the
        // first line's product gives the picture.
        if (!order.details || order.details->empty() || !order.details->front().productDetails ||
            !order.details->front().productDetails->image || !m_config || !m_config->configModel() ||
            !m_config->configModel()->baseUrls || !m_config->configModel()->baseUrls->productImageUrl) {
            qCDebug(lcUi) << "Error: Image not found";
            return QUrl();
        }
        return QUrl(*m_config->configModel()->baseUrls->productImageUrl + QLatin1Char('/') +
                    *order.details->front().productDetails->image);
    }
    default: return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
    return {{ItemsTextRole, "itemsText"}, {TotalTextRole, "totalText"}, {DateTextRole, "dateText"},
            {ThumbnailRole, "thumbnail"}, {VoidedRole, "voided"}};
}

// Controller

OrderListController::OrderListController(QObject *parent)
    : QObject(parent)
    , m_printer(std::make_unique<BillPrinter>()) {}

OrderListController::OrderListController(OrderProvider *orders, OnlineStatus *status, ScreenContext context,
                                         QObject *parent)
    : OrderListController(parent) {
    // The delegated constructor has already created m_printer, which till() and setTill() use
    // without a test.
    setOrders(orders);
    setOnlineStatus(status);
    m_context = std::move(context);
}

void OrderListController::setList(List list) {
    if (list == m_list)
        return;
    m_list = list;
    emit changed();
}

void OrderListController::setOrders(OrderProvider *orders) {
    if (!relink(m_orders, orders, this, [this](OrderProvider *next) {
            connect(next, &OrderProvider::changed, this, &OrderListController::changed);
        }))
        return;
    emit linksChanged();
    emit changed();
}

void OrderListController::setOnlineStatus(OnlineStatus *status) {
    if (!relink(m_status, status, this, [this](OnlineStatus *next) {
            connect(next, &OnlineStatus::onlineChanged, this, &OrderListController::changed);
            connect(next, &OnlineStatus::knownChanged, this, &OrderListController::changed);
        }))
        return;
    emit linksChanged();
    emit changed();
}

void OrderListController::setNavigator(Navigator *navigator) {
    // The links in m_context are passed along with page requests and prints, so later ones use the
    // new value.
    m_context.navigator = navigator;
    emit linksChanged();
}

void OrderListController::setMessenger(Messenger *messenger) {
    m_context.messenger = messenger;
    emit linksChanged();
}

void OrderListController::setSession(SplashProvider *session) {
    m_context.splash = session;
    emit linksChanged();
}

bool OrderListController::loading() const {
    if (!m_orders)
        return false;
    return isBills() ? m_orders->isBillsLoading() : m_orders->isHistoryOrdersLoading();
}

bool OrderListController::bottomLoading() const {
    if (!m_orders)
        return false;
    return isBills() ? m_orders->isBillsBottomLoading() : m_orders->isHistoryOrdersBottomLoading();
}

int OrderListController::count() const {
    if (!m_orders)
        return 0;
    return int(isBills() ? m_orders->bills().items.size() : m_orders->historyOrders().items.size());
}

bool OrderListController::hasMore() const {
    if (!m_orders)
        return false;
    // Without a reported total nothing more is expected: 20 rows of 45 give true, 20 rows with no
    // total give false.
    const qint64 total = (isBills() ? m_orders->bills().totalSize : m_orders->historyOrders().totalSize).value_or(0);
    return count() < total;
}

QString OrderListController::loadError() const {
    if (!m_orders)
        return {};
    return isBills() ? m_orders->bills().error : m_orders->historyOrders().error;
}

// String literals live as long as the program, so the detached task may keep the pointer.
const char *OrderListController::pageName() const { return isBills() ? "the bills page" : "the history page"; }

void OrderListController::retry() {
    if (!m_orders)
        return;
    // Unlike start(), this leaves the offset alone and names no page; the provider chooses what to
    // load again.
    detach(tellingFailure(isBills() ? m_orders->retryBills(m_context) : m_orders->retryHistoryOrders(m_context),
                          m_context.messenger),
           pageName());
}

void OrderListController::start() {
    if (!m_orders) {
        qCWarning(lcUi) << "a list page started without its orders";
        return;
    }
    // The offset is cleared before page 1 is requested, and only for the list this controller
    // shows.
    if (isBills())
        m_orders->clearBillsOffset();
    else
        m_orders->clearHistoryOrdersOffset();
    detach(tellingFailure(isBills() ? m_orders->getAllBills(m_context, QStringLiteral("1"))
                                    : m_orders->getAllHistoryOrders(m_context, QStringLiteral("1")),
                          m_context.messenger),
           pageName());
}

// Defined where BillPrinter is a complete type, which the unique_ptr needs in order to delete it.
OrderListController::~OrderListController() = default;

TillSettings *OrderListController::till() const { return m_printer->till(); }

void OrderListController::setTill(TillSettings *till) {
    if (till == m_printer->till())
        return;
    m_printer->setTill(till);
    emit linksChanged();
}

void OrderListController::setPrintService(std::shared_ptr<PrintService> service) {
    m_printer->setService(std::move(service));
}

void OrderListController::scrolledToEnd() {
    if (!m_orders)
        return;
    // pageAtEnd may give no page, and then nothing is started.
    auto page = pageAtEnd(*m_orders, coreList(), m_context);
    if (page)
        detach(tellingFailure(std::move(*page), m_context.messenger), pageName());
}

void OrderListController::printBill(int row) {
    if (!m_orders)
        return;
    const auto &bills = m_orders->bills().items;
    // The list may have changed since the page showed this row, so it is checked against the
    // present one. The sign test comes first: as size_t, -1 would be a huge number.
    if (row < 0 || size_t(row) >= bills.size())
        return;
    detach(m_printer->_printBill(bills[size_t(row)], m_context), "printing a receipt");
}

void OrderListController::openOrder(int row) {
    if (!m_orders)
        return;
    const auto &orders = m_orders->historyOrders().items;
    if (row < 0 || size_t(row) >= orders.size())
        return;
    // A copy, since the order is handed on while the provider keeps its own. The lines are copied
    // out before order is moved; an order without details opens with no lines.
    OrderModel order = orders[size_t(row)];
    std::vector<OrderDetailsModel> lines = order.details.value_or(std::vector<OrderDetailsModel>{});
    OrderDetailsInput::open(m_context.navigator, {std::move(order), std::move(lines)});
}

} // namespace brimvale
