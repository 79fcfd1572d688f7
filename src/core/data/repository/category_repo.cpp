/*
 * Fetches the categories with one GET that carries the language as the "language_code" query
 * parameter, and returns an ApiResponse.
 */
#include "category_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"

namespace brimvale {

QCoro::Task<ApiResponse> CategoryRepo::getCategoryList(QString languageCode) {
    return toApiResponse(m_apiClient->get(queryPath("/api/v1/categories", "language_code", languageCode)));
}

} // namespace brimvale
