#include "order_lists.h"

#include "app_root.h"
#include "data/helper/helpers.h"
#include "di_container.h"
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

#include <QUrl>

namespace brimvale {

namespace {

/// A page that arrives unreadable is told to the cashier, not only logged.
QCoro::Task<void> tellingFailure(QCoro::Task<void> page, QPointer<Messenger> messenger) {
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

QString BillCardTexts::date(const std::optional<QString> &createdAt) {
    if (!createdAt)
        return {};
    const auto parsed = DateConverter::parseIso8601(*createdAt);
    if (!parsed)
        return *createdAt;
    return DateConverter::format(*parsed, QStringLiteral("dd MMM yyyy, hh:mm a"));
}

QString HistoryCardTexts::items(const OrderModel &order) {
    return OrderDetailsTexts::itemCount(order.details ? order.details->size() : 0);
}

QString HistoryCardTexts::total(const OrderModel &order) {
    return getTranslated(QStringLiteral("total")) + QStringLiteral(": ") + PriceConverter::convertPrice(order.orderAmount);
}

QString HistoryCardTexts::date(const OrderModel &order) {
    const auto parsed = order.createdAt ? DateConverter::parseIso8601(*order.createdAt) : std::nullopt;
    return getTranslated(QStringLiteral("order_date")) + QLatin1Char(' ') +
           (parsed ? DateConverter::formatToDayMonthYear(*parsed) : order.createdAt.value_or(QString()));
}

// Bills

BillListModel::BillListModel(QObject *parent)
    : BillListModel(AppRoot::current()->providers().get<OrderProvider>(), parent) {}

BillListModel::BillListModel(OrderProvider *orders, QObject *parent)
    : QAbstractListModel(parent)
    , m_orders(orders) {
    m_rows = int(m_orders->bills().items.size());
    connect(m_orders, &OrderProvider::changed, this, &BillListModel::sync);
}

void BillListModel::sync() {
    const int rows = m_orders ? int(m_orders->bills().items.size()) : 0;
    if (rows == m_rows)
        return;
    if (rows > m_rows && m_rows > 0) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int BillListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant BillListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_orders ||
        size_t(index.row()) >= m_orders->bills().items.size())
        return {};
    const BillModel &bill = m_orders->bills().items[size_t(index.row())];
    switch (role) {
    case CustomerNameRole: return bill.customerName.value_or(QString());
    case CustomerPhoneRole: return bill.customerPhone.value_or(QString());
    case OrderIdTextRole: return bill.orderId ? QStringLiteral("#%1").arg(*bill.orderId) : QString();
    case AmountTextRole: return BillCardTexts::amount(bill.orderAmount);
    case TaxTextRole: return bill.totalTaxAmount.value_or(QString());
    case VariantsTextRole: return bill.totalVariantAmount ? BillCardTexts::amount(*bill.totalVariantAmount) : QString();
    case ItemsCountTextRole: return bill.detailsCount ? QString::number(*bill.detailsCount) : QString();
    case DateTextRole: return BillCardTexts::date(bill.createdAt);
    default: return {};
    }
}

QHash<int, QByteArray> BillListModel::roleNames() const {
    return {{CustomerNameRole, "customerName"}, {CustomerPhoneRole, "customerPhone"}, {OrderIdTextRole, "orderIdText"},
            {AmountTextRole, "amountText"},     {TaxTextRole, "taxText"},             {VariantsTextRole, "variantsText"},
            {ItemsCountTextRole, "itemsCountText"}, {DateTextRole, "dateText"}};
}

// History

HistoryListModel::HistoryListModel(QObject *parent)
    : HistoryListModel(AppRoot::current()->providers().get<OrderProvider>(),
                       AppRoot::current()->providers().get<ConfigProvider>(), parent) {}

HistoryListModel::HistoryListModel(OrderProvider *orders, ConfigProvider *config, QObject *parent)
    : QAbstractListModel(parent)
    , m_orders(orders)
    , m_config(config) {
    m_rows = int(m_orders->historyOrders().items.size());
    connect(m_orders, &OrderProvider::changed, this, &HistoryListModel::sync);
}

void HistoryListModel::sync() {
    const int rows = m_orders ? int(m_orders->historyOrders().items.size()) : 0;
    if (rows == m_rows)
        return;
    if (rows > m_rows && m_rows > 0) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant HistoryListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_orders ||
        size_t(index.row()) >= m_orders->historyOrders().items.size())
        return {};
    const OrderModel &order = m_orders->historyOrders().items[size_t(index.row())];
    switch (role) {
    case ItemsTextRole: return HistoryCardTexts::items(order);
    case TotalTextRole: return HistoryCardTexts::total(order);
    case DateTextRole: return HistoryCardTexts::date(order);
    case ThumbnailRole: {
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
            {ThumbnailRole, "thumbnail"}};
}

// Controller

OrderListController::OrderListController(QObject *parent)
    : OrderListController(AppRoot::current()->providers().get<OrderProvider>(), sl().get<OnlineStatus>().get(),
                          &AppRoot::current()->navigator(), parent) {}

OrderListController::OrderListController(OrderProvider *orders, OnlineStatus *status, Navigator *navigator,
                                         QObject *parent)
    : QObject(parent)
    , m_orders(orders)
    , m_status(status)
    , m_navigator(navigator)
    , m_printer(std::make_unique<BillPrinter>()) {
    connect(m_orders, &OrderProvider::changed, this, &OrderListController::changed);
    connect(m_status, &OnlineStatus::onlineChanged, this, &OrderListController::changed);
    connect(m_status, &OnlineStatus::knownChanged, this, &OrderListController::changed);
}

void OrderListController::setKind(const QString &kind) {
    m_kind = kind;
    emit changed();
}

bool OrderListController::loading() const {
    return isBills() ? m_orders->isBillsLoading() : m_orders->isHistoryOrdersLoading();
}

bool OrderListController::bottomLoading() const {
    return isBills() ? m_orders->isBillsBottomLoading() : m_orders->isHistoryOrdersBottomLoading();
}

int OrderListController::count() const {
    return int(isBills() ? m_orders->bills().items.size() : m_orders->historyOrders().items.size());
}

bool OrderListController::hasMore() const {
    const qint64 total = (isBills() ? m_orders->bills().totalSize : m_orders->historyOrders().totalSize).value_or(0);
    return count() < total;
}

QString OrderListController::loadError() const {
    return isBills() ? m_orders->bills().error : m_orders->historyOrders().error;
}

void OrderListController::retry() {
    const ScreenContext context = ScreenContext::fromRoot();
    if (isBills())
        detach(tellingFailure(m_orders->retryBills(context), context.messenger), "the bills page");
    else
        detach(tellingFailure(m_orders->retryHistoryOrders(context), context.messenger), "the history page");
}

void OrderListController::start() {
    const ScreenContext context = ScreenContext::fromRoot();
    if (isBills()) {
        m_orders->clearBillsOffset();
        detach(tellingFailure(m_orders->getAllBills(context, QStringLiteral("1")), context.messenger), "the bills page");
    } else {
        m_orders->clearHistoryOrdersOffset();
        detach(tellingFailure(m_orders->getAllHistoryOrders(context, QStringLiteral("1")), context.messenger),
               "the history page");
    }
}

OrderListController::~OrderListController() = default;

void OrderListController::setPrintService(std::shared_ptr<PrintService> service) {
    m_printer->setService(std::move(service));
}

void OrderListController::scrolledToEnd() {
    const ScreenContext context = ScreenContext::fromRoot();
    auto page = pageAtEnd(*m_orders, isBills() ? OrderList::Bills : OrderList::History, context);
    if (page)
        detach(tellingFailure(std::move(*page), context.messenger), isBills() ? "the bills page" : "the history page");
}

void OrderListController::printBill(int row) {
    const auto &bills = m_orders->bills().items;
    if (row < 0 || size_t(row) >= bills.size())
        return;
    detach(m_printer->_printBill(bills[size_t(row)], ScreenContext::fromRoot()), "printing a receipt");
}

void OrderListController::openOrder(int row) {
    const auto &orders = m_orders->historyOrders().items;
    if (row < 0 || size_t(row) >= orders.size())
        return;
    OrderModel order = orders[size_t(row)];
    std::vector<OrderDetailsModel> lines = order.details.value_or(std::vector<OrderDetailsModel>{});
    OrderDetailsInput::open(m_navigator, {std::move(order), std::move(lines)});
}

} // namespace brimvale
