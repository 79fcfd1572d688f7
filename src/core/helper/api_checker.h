#pragma once

#include "data/model/response/base/api_response.h"
#include "helper/screen_context.h"

#include <QCoro/QCoroTask>

namespace brimvale {

/// The shared reaction to a failed result.
struct ApiChecker {
    /// The result is the server's "Unauthenticated." answer.
    [[nodiscard]] static bool isUnauthenticated(const ApiResponse &response);

    /// On the server's "Unauthenticated." answer: ends the sign-in through the
    /// session holder (SplashProvider::endRejectedSession), which wipes the
    /// stored session and reports it. Otherwise only writes "checkApi---->"
    /// and the result's message to the debug log.
    [[nodiscard]] static QCoro::Task<void> checkApi(ScreenContext context, ApiResponse response);
};

} // namespace brimvale
