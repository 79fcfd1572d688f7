/*
 * Fetches products, attributes and attribute variants through three separate GETs, each carrying
 * the branch as the "branch_id" query parameter. Nothing is kept here, so each call asks the
 * client again.
 */
#include "product_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"

#include <QUrl>

namespace brimvale {

QCoro::Task<ApiResponse> ProductRepo::getProductList(QString branchId) {
    return toApiResponse(m_apiClient->get(queryPath("/api/v1/products", "branch_id", branchId)));
}

QCoro::Task<ApiResponse> ProductRepo::getAllProductAttributes(QString branchId) {
    return toApiResponse(
        m_apiClient->get(queryPath("/api/v1/products/all-product-attributes", "branch_id", branchId)));
}

QCoro::Task<ApiResponse> ProductRepo::getAllProductAttributeVariants(QString branchId) {
    return toApiResponse(
        m_apiClient->get(queryPath("/api/v1/products/all-product-attributes-variants", "branch_id", branchId)));
}

} // namespace brimvale
