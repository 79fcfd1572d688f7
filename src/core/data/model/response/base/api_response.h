#pragma once

#include "data/datasource/remote/client/http_types.h"
#include "data/model/response/base/error_response.h"

#include <QString>

#include <optional>
#include <variant>

namespace brimvale {

/// What a failed request becomes: a message, or the server's error body.
using ApiError = std::variant<QString, ErrorResponse>;

/// The result of one repository call: the response, or the error made of the failure.
struct ApiResponse {
    std::optional<HttpResponse> response;
    std::optional<ApiError> error;

    [[nodiscard]] static ApiResponse withSuccess(HttpResponse response) { return {std::move(response), std::nullopt}; }
    [[nodiscard]] static ApiResponse withError(ApiError error) { return {std::nullopt, std::move(error)}; }

    /// Only status 200 counts as success.
    [[nodiscard]] bool isOk() const { return response && response->statusCode == 200; }
    /// The text to show for a failed result: the error text, the first
    /// message of an error body, or for an answer with another 2xx status
    /// "Failed to load data - status code: " and the status.
    [[nodiscard]] QString message() const;
};

/// What a state holder's fetch reports to its caller.
struct ResponseModel {
    bool isSuccess = false;
    /// Why it failed (for logs and for callers that explain a failure).
    QString message;
};

} // namespace brimvale
