/*
 * Fetches pages of bills and history orders; both lists share pagePath, which fixes the page size
 * at 50.
 */
#include "order_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"

#include <QUrl>

namespace brimvale {

namespace {

// The offset is percent-encoded so that a reserved character stays inside its parameter: "2" gives
// "?limit=50&offset=2", and "a&b" becomes "a%26b".
QString pagePath(const char *path, const QString &offset) {
    return QString::fromLatin1(path) + QStringLiteral("?limit=50&offset=") +
           QString::fromLatin1(QUrl::toPercentEncoding(offset));
}

} // namespace

QCoro::Task<ApiResponse> OrderRepo::getAllBills(QString offset) {
    return toApiResponse(m_apiClient->get(pagePath("/api/v1/pos-system/customer/order/bills", offset)));
}

QCoro::Task<ApiResponse> OrderRepo::getAllHistoryOrders(QString offset) {
    return toApiResponse(m_apiClient->get(pagePath("/api/v1/pos-system/customer/order/history-orders", offset)));
}

} // namespace brimvale
