#pragma once

#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class ApiClient;

/// The branch's categories, named in the given language.
class CategoryRepo final {
public:
    explicit CategoryRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}

    [[nodiscard]] QCoro::Task<ApiResponse> getCategoryList(QString languageCode);

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
