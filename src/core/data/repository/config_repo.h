#pragma once

#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class ApiClient;

/// The branch configuration the back-end publishes.
class ConfigRepo final {
public:
    explicit ConfigRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}
    [[nodiscard]] QCoro::Task<ApiResponse> getConfigInfo();
    /// The origin the configuration is asked of.
    [[nodiscard]] QString server() const;

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
