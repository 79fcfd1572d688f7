#pragma once

#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class ApiClient;

/// The branch's bills and history orders, fifty to a page.
class OrderRepo final {
public:
    explicit OrderRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}

    [[nodiscard]] QCoro::Task<ApiResponse> getAllBills(QString offset);
    [[nodiscard]] QCoro::Task<ApiResponse> getAllHistoryOrders(QString offset);

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
