/*
 * Derives the text for a result: a kept error wins over the response, and status 200 or no
 * response at all gives an empty text.
 */
#include "api_response.h"

#include "localization/app_localization.h"

namespace brimvale {

QString ApiResponse::message() const {
    if (error) {
        if (const auto *text = std::get_if<QString>(&*error))
            return *text;
        // With QString ruled out, the variant holds an ErrorResponse.
        return std::get<ErrorResponse>(*error).firstMessage();
    }
    if (response && response->statusCode != 200)
        return getTranslatedOr(QStringLiteral("error_status_code"), QStringLiteral("Failed to load data - status code: ")) +
               QString::number(response->statusCode);
    return {};
}

} // namespace brimvale
