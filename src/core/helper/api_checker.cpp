#include "api_checker.h"

#include "logging.h"
#include "navigation/navigator.h"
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
        if (context.splash)
            co_await context.splash->removeSharedData();
        // Close the calling screen; when it is the last page (the dashboard)
        // there is nothing to go back to, and a signed-out dashboard is dead:
        // the login page replaces it.
        if (context.navigator && !context.navigator->pop())
            context.navigator->setHome(QStringLiteral("LoginScreen"));
        co_return;
    }
    qCDebug(lcNet).noquote() << QStringLiteral("checkApi---->") + response.message();
}

} // namespace brimvale
