/*
 * Offers the three catalogue reads of one branch as independent awaitable calls; each takes a
 * branch id and yields an ApiResponse whose isOk tells success from failure, and none needs
 * another to run first.
 */
#pragma once

#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class ApiClient;

/// The branch's products, their attributes and the attributes' variants.
class ProductRepo final {
public:
    explicit ProductRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}

    [[nodiscard]] QCoro::Task<ApiResponse> getProductList(QString branchId);
    [[nodiscard]] QCoro::Task<ApiResponse> getAllProductAttributes(QString branchId);
    [[nodiscard]] QCoro::Task<ApiResponse> getAllProductAttributeVariants(QString branchId);

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
