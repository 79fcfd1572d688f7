// The server-side lists of OrderProvider: bills and history orders, paged.

#include "order_provider.h"

#include "data/datasource/remote/client/http_types.h"
#include "data/repository/order_repo.h"
#include "helper/api_checker.h"
#include "localization/app_localization.h"
#include "logging.h"

#include <QPointer>

#include <functional>

namespace brimvale {

namespace {

// Two overloads let loadPage serve both answer types with one template. The records are moved out,
// while totalSize and offset stay readable in `body`.
std::optional<std::vector<BillModel>> recordsOf(BillBody &body) { return std::move(body.bills); }
std::optional<std::vector<OrderModel>> recordsOf(OrderBody &body) { return std::move(body.orders); }

/// One page for `list`: the shared rules of bills and history orders.
template <class Record, class Body>
QCoro::Task<void> loadPage(QPointer<OrderProvider> self, PagedList<Record> &list, QCoro::Task<ApiResponse> request,
                           ScreenContext context, QString offset) {
    // `list` is a member of the holder, so it must not be touched once the holder is gone.
    const ApiResponse response = co_await std::move(request);
    if (!self)
        co_return;
    if (response.isOk()) {
        Body body = Body::fromJson(response.response->body);
        auto records = recordsOf(body);
        // Thrown before the list is changed, so the rows already loaded survive; askForPage
        // catches it and notes the page as failed.
        if (!records)
            throw FormatError("Unable to process the data");
        list.isBottomLoading = false;
        // Page "1" replaces the rows and later pages are appended. Clearing here, not before the
        // request, keeps the old rows until new ones have arrived.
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
    list.error = response.message();
    // Kept for prepareRetry. The offset also stays in offsetList, so asking for the page again
    // without a retry sends nothing.
    list.failedOffset = offset;
    if (context.messenger)
        context.messenger->showCustomSnackBar(response.message(), true);
    co_await ApiChecker::checkApi(context, response);
}

} // namespace

namespace {

/// getAllBills and getAllHistoryOrders: one page of `list` through `request`.
template <class Record, class Body>
QCoro::Task<void> askForPage(OrderProvider *holder, PagedList<Record> &list,
                             std::function<QCoro::Task<ApiResponse>(QString)> request, ScreenContext context,
                             QString offset) {
    QPointer<OrderProvider> self(holder);
    if (offset == QLatin1String("1"))
        list.isLoading = true;
    // offsetList holds the pages asked for, not the pages received. It is filled before the
    // request goes out, so a second call for page "2" during the wait is turned away here.
    if (list.offsetList.contains(offset)) {
        // Asked for before: nothing is sent, and no loader stays up.
        list.isBottomLoading = false;
        list.isLoading = false;
    } else {
        list.offsetList.append(offset);
        list.error.clear();
        list.failedOffset.reset();
        emit holder->changed();
        try {
            co_await loadPage<Record, Body>(self, list, request(offset), context, offset);
        } catch (...) {
            // Reached when the request or the reading throws; an error response was already
            // handled in loadPage. The page is kept for a retry, and the exception still goes on
            // to the caller.
            if (self) {
                list.isBottomLoading = false;
                list.isLoading = false;
                list.error = getTranslatedOr(QStringLiteral("error_unprocessable"), QStringLiteral("Unable to process the data"));
                list.failedOffset = offset;
                emit holder->changed();
            }
            throw;
        }
        if (!self)
            co_return;
    }
    // One signal covers a loaded page, an error response and a page asked for before.
    emit holder->changed();
}

/// Asks again for the page of `list` that failed: page "1" after clearing
/// the list, a later page at the end of the rows already loaded.
template <class Record>
std::optional<QString> prepareRetry(PagedList<Record> &list) {
    // Without a failed page there is nothing to ask for again, and the retry methods send nothing.
    if (!list.failedOffset)
        return std::nullopt;
    const QString offset = *list.failedOffset;
    if (offset == QLatin1String("1")) {
        list.offsetList.clear();
        list.items.clear();
    } else {
        // The page must leave offsetList, or askForPage would take it as already asked for. With
        // pages 1 and 2 loaded and 3 failed, the rows stay and "3" alone is sent again.
        list.offsetList.removeAll(offset);
        list.isBottomLoading = true;
    }
    return offset;
}

} // namespace

QCoro::Task<void> OrderProvider::getAllBills(ScreenContext context, QString offset) {
    // The lambda holds its own share of the repository, which therefore outlives a holder deleted
    // while the request runs.
    return askForPage<BillModel, BillBody>(
        this, m_bills, [repo = m_repo](QString page) { return repo->getAllBills(std::move(page)); },
        std::move(context), std::move(offset));
}

QCoro::Task<void> OrderProvider::getAllHistoryOrders(ScreenContext context, QString offset) {
    return askForPage<OrderModel, OrderBody>(
        this, m_history, [repo = m_repo](QString page) { return repo->getAllHistoryOrders(std::move(page)); },
        std::move(context), std::move(offset));
}

QCoro::Task<void> OrderProvider::retryBills(ScreenContext context) {
    if (const auto offset = prepareRetry(m_bills)) {
        emit changed();
        co_await getAllBills(std::move(context), *offset);
    }
}

QCoro::Task<void> OrderProvider::retryHistoryOrders(ScreenContext context) {
    if (const auto offset = prepareRetry(m_history)) {
        emit changed();
        co_await getAllHistoryOrders(std::move(context), *offset);
    }
}

void OrderProvider::showBottomBillsLoader() {
    m_bills.isBottomLoading = true;
    emit changed();
}

void OrderProvider::showBottomHistoryOrdersLoader() {
    m_history.isBottomLoading = true;
    emit changed();
}

// Returns the started request for the next page, or nothing when the list names no next page.
std::optional<QCoro::Task<void>> pageAtEnd(OrderProvider &orders, OrderList list, ScreenContext context) {
    if (list == OrderList::Bills) {
        const auto next = orders.bills().nextPageAtEnd();
        if (!next)
            return std::nullopt;
        // The loader goes up before the request because askForPage lowers it, even for a page
        // asked for before. Raised afterwards, it could stay up.
        orders.showBottomBillsLoader();
        return orders.getAllBills(std::move(context), *next);
    }
    const auto next = orders.historyOrders().nextPageAtEnd();
    if (!next)
        return std::nullopt;
    orders.showBottomHistoryOrdersLoader();
    return orders.getAllHistoryOrders(std::move(context), *next);
}

// Forgets the asked pages along with the rows. With "1" still in offsetList, the next getAllBills
// for page "1" would send nothing and the list would stay empty.
void OrderProvider::clearBillsOffset() {
    m_bills.offsetList.clear();
    m_bills.items.clear();
    m_bills.error.clear();
    m_bills.failedOffset.reset();
    emit changed();
}

// Works as clearBillsOffset does, on the history list; the two lists share no paging state.
void OrderProvider::clearHistoryOrdersOffset() {
    m_history.offsetList.clear();
    m_history.items.clear();
    m_history.error.clear();
    m_history.failedOffset.reset();
    emit changed();
}

} // namespace brimvale
