#pragma once

#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <memory>

namespace brimvale {

class ApiClient;

/// How one upload call ended.
struct UploadReply {
    ApiResponse response;
    /// False only when the request provably never reached the back-end (the
    /// connection was refused or never made); then nothing can have been stored.
    bool mayHaveArrived = true;
    /// Why the back office was not reached (no answer, a server error), in
    /// words; empty when it answered.
    QString backOfficeProblem;
};

/// The upload call the back-end offers for the counter's orders.
class OrderUploadRepo final {
public:
    explicit OrderUploadRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}

    /// POSTs `body` ({"orders": [...]}) to `path` under the back-end's address.
    [[nodiscard]] QCoro::Task<UploadReply> upload(QString path, nlohmann::ordered_json body);
    /// The origin the orders go to.
    [[nodiscard]] QString server() const;

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
