#include "api_error_handler.h"

#include "localization/app_localization.h"

namespace brimvale {

namespace {

/// `key`'s text in the counter's language; English before a table is loaded.
QString said(const char *key, const char *english) {
    return getTranslatedOr(QString::fromLatin1(key), QString::fromLatin1(english));
}

QString statusFailure(int status) {
    return said("error_status_code", "Failed to load data - status code: ") + QString::number(status);
}

const QLatin1String kUnauthenticated("Unauthenticated.");
/// The format error of a body that could not be read.
constexpr const char *kUnprocessable = "Unable to process the data";

// A 401 whose body is {"message": "Unauthenticated."}: the other common form
// of the end of a sign-in. It reads as the error-list form does, so that
// every caller sees one shape; any other message keeps the status text.
bool isBareUnauthenticated(int status, const nlohmann::ordered_json &body) {
    if (status != 401 || !body.is_object())
        return false;
    const auto message = body.find("message");
    return message != body.end() && message->is_string() &&
           QString::fromStdString(message->get<std::string>()) == kUnauthenticated;
}

ApiError badResponse(const HttpError &error) {
    if (!error.response())
        return statusFailure(0);
    const HttpResponse &response = *error.response();
    const int status = response.statusCode;
    if (status == 404 || status == 500 || status == 503)
        return response.statusMessage;
    // A body that is not an object with an errors list, or an empty list,
    // carries nothing to show beyond the status (but for the bare
    // "Unauthenticated." answer below).
    if (!response.bodyIsJson)
        return statusFailure(status);
    try {
        ErrorResponse body = ErrorResponse::fromJson(response.body);
        if (body.errors && !body.errors->isEmpty())
            return body;
    } catch (const FormatError &) {
    }
    if (isBareUnauthenticated(status, response.body))
        return ErrorResponse{QList<Errors>{{QString(), QString(kUnauthenticated)}}};
    return statusFailure(status);
}

} // namespace

ApiError ApiErrorHandler::getMessage(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
        return said("error_not_an_exception", "is not a subtype of exception");
    } catch (const HttpError &e) {
        switch (e.kind()) {
        case HttpError::Kind::ConnectionTimeout:
            return said("error_connection_timeout", "Connection timeout with API server");
        case HttpError::Kind::SendTimeout:
            return said("error_send_timeout", "Send timeout with server");
        case HttpError::Kind::ReceiveTimeout:
            return said("error_receive_timeout", "Receive timeout in connection with API server");
        case HttpError::Kind::BadCertificate:
            return said("error_certificate_not_trusted", "The server's certificate is not trusted: %1")
                .arg(QString::fromStdString(e.what()));
        case HttpError::Kind::BadResponse:
            return badResponse(e);
        case HttpError::Kind::Cancel:
            return said("error_cancelled", "Request to API server was cancelled");
        case HttpError::Kind::ConnectionError:
            return said("error_unexpected", "Unexpected error occurred");
        case HttpError::Kind::Unknown:
            break;
        }
        return said("error_connection_failed", "Connection to API server failed due to internet connection");
    } catch (const FormatError &e) {
        const QString text = QString::fromUtf8(e.what());
        return text == QLatin1String(kUnprocessable) ? said("error_unprocessable", kUnprocessable) : text;
    } catch (const std::exception &) {
        return said("error_unexpected", "Unexpected error occurred");
    } catch (...) {
        return said("error_not_an_exception", "is not a subtype of exception");
    }
}

} // namespace brimvale

namespace brimvale {

QCoro::Task<ApiResponse> toApiResponse(QCoro::Task<HttpResponse> request) {
    std::exception_ptr failure;
    try {
        co_return ApiResponse::withSuccess(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return ApiResponse::withError(ApiErrorHandler::getMessage(failure));
}

} // namespace brimvale
