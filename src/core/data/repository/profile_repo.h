/*
 * Offers one awaitable read of the user's record; the result is an ApiResponse, so the caller
 * checks isOk before using the body.
 */
#pragma once

#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class ApiClient;

/// The signed-in user's record.
class ProfileRepo final {
public:
    explicit ProfileRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}
    [[nodiscard]] QCoro::Task<ApiResponse> getUserInfo();

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
