/*
 * Fetches the user's record with one GET whose path carries no user id, and returns it as an
 * ApiResponse.
 */
#include "profile_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"

namespace brimvale {

QCoro::Task<ApiResponse> ProfileRepo::getUserInfo() {
    return toApiResponse(m_apiClient->get(QStringLiteral("/api/v1/pos-system/customer/info")));
}

} // namespace brimvale
