// The server-side lists of OrderProvider: bills and history orders, paged.

#include "order_provider.h"

#include "data/datasource/remote/client/http_types.h"
#include "data/repository/order_repo.h"
#include "helper/api_checker.h"
#include "logging.h"

#include <QPointer>

namespace brimvale {

namespace {

std::optional<std::vector<BillModel>> recordsOf(BillBody &body) { return std::move(body.bills); }
std::optional<std::vector<OrderModel>> recordsOf(OrderBody &body) { return std::move(body.orders); }

/// One page for `list`: the shared rules of bills and history orders.
template <class Record, class Body>
QCoro::Task<void> loadPage(QPointer<OrderProvider> self, PagedList<Record> &list, QCoro::Task<ApiResponse> request,
                           ScreenContext context, QString offset) {
    const ApiResponse response = co_await std::move(request);
    if (!self)
        co_return;
    if (response.isOk()) {
        Body body = Body::fromJson(response.response->body);
        auto records = recordsOf(body);
        if (!records)
            throw FormatError("Unable to process the data");
        list.isBottomLoading = false;
        if (offset == QLatin1String("1"))
            list.items.clear();
        list.totalSize = body.totalSize;
        list.items.insert(list.items.end(), std::make_move_iterator(records->begin()),
                          std::make_move_iterator(records->end()));
        list.offset = body.offset;
        list.isLoading = false;
        co_return;
    }
    // The notice first, then the reaction to a rejected session, which may close the screen.
    list.isBottomLoading = false;
    list.isLoading = false;
    if (context.messenger)
        context.messenger->showCustomSnackBar(response.message(), true);
    co_await ApiChecker::checkApi(context, response);
}

} // namespace

QCoro::Task<void> OrderProvider::getAllBills(ScreenContext context, QString offset) {
    QPointer<OrderProvider> self(this);
    if (offset == QLatin1String("1"))
        m_bills.isLoading = true;
    if (m_bills.offsetList.contains(offset)) {
        // Asked for before: nothing is sent, and no loader stays up.
        m_bills.isBottomLoading = false;
        m_bills.isLoading = false;
    } else {
        m_bills.offsetList.append(offset);
        emit changed();
        try {
            co_await loadPage<BillModel, BillBody>(self, m_bills, m_repo->getAllBills(offset), context, offset);
        } catch (...) {
            if (self) {
                m_bills.isBottomLoading = false;
                m_bills.isLoading = false;
                emit changed();
            }
            throw;
        }
        if (!self)
            co_return;
    }
    emit changed();
}

QCoro::Task<void> OrderProvider::getAllHistoryOrders(ScreenContext context, QString offset) {
    QPointer<OrderProvider> self(this);
    if (offset == QLatin1String("1"))
        m_history.isLoading = true;
    if (m_history.offsetList.contains(offset)) {
        // Asked for before: nothing is sent, and no loader stays up.
        m_history.isBottomLoading = false;
        m_history.isLoading = false;
    } else {
        m_history.offsetList.append(offset);
        emit changed();
        try {
            co_await loadPage<OrderModel, OrderBody>(self, m_history, m_repo->getAllHistoryOrders(offset), context,
                                                     offset);
        } catch (...) {
            if (self) {
                m_history.isBottomLoading = false;
                m_history.isLoading = false;
                emit changed();
            }
            throw;
        }
        if (!self)
            co_return;
    }
    emit changed();
}

void OrderProvider::showBottomBillsLoader() {
    m_bills.isBottomLoading = true;
    emit changed();
}

void OrderProvider::showBottomHistoryOrdersLoader() {
    m_history.isBottomLoading = true;
    emit changed();
}

void OrderProvider::clearBillsOffset() {
    m_bills.offsetList.clear();
    m_bills.items.clear();
    emit changed();
}

void OrderProvider::clearHistoryOrdersOffset() {
    m_history.offsetList.clear();
    m_history.items.clear();
    emit changed();
}

} // namespace brimvale
