#pragma once

#include "data/model/response/base/api_response.h"

#include <exception>

namespace brimvale {

/// Turns whatever a request raised into the message the app shows.
struct ApiErrorHandler {
    [[nodiscard]] static ApiError getMessage(std::exception_ptr error);
};

} // namespace brimvale

#include <QCoro/QCoroTask>

namespace brimvale {

/// Awaits a request and turns any failure into an error result: what every
/// repository call returns.
[[nodiscard]] QCoro::Task<ApiResponse> toApiResponse(QCoro::Task<HttpResponse> request);

} // namespace brimvale
