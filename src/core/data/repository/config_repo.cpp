/*
 * Fetches the configuration with one GET and names the client's origin, so a caller can tell which
 * server it came from.
 */
#include "config_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"

namespace brimvale {

QCoro::Task<ApiResponse> ConfigRepo::getConfigInfo() {
    return toApiResponse(m_apiClient->get(QStringLiteral("/api/v1/config")));
}

QString ConfigRepo::server() const { return m_apiClient->origin(); }

} // namespace brimvale
