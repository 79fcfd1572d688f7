#include "api_checker.h"

#include "logging.h"
#include "provider/splash_provider.h"

namespace brimvale {

bool ApiChecker::isUnauthenticated(const ApiResponse &response) {
    const auto *body = response.error ? std::get_if<ErrorResponse>(&*response.error) : nullptr;
    return body && body->errors && !body->errors->isEmpty() &&
           body->errors->constFirst().message == QLatin1String("Unauthenticated.");
}

QCoro::Task<void> ApiChecker::checkApi(ScreenContext context, ApiResponse response) {
    if (isUnauthenticated(response)) {
        qCInfo(lcNet) << "the server no longer accepts this sign-in; clearing the stored session";
        // Wherever the answer came from (a page, a dialog, a background
        // task), the session holder reports the end and the root closes every
        // screen once: nothing here touches the calling screen.
        if (context.splash)
            co_await context.splash->endRejectedSession();
        co_return;
    }
    qCDebug(lcNet).noquote() << QStringLiteral("checkApi---->") + response.message();
}

} // namespace brimvale
