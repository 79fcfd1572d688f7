#include "api_error_handler.h"

namespace brimvale {

namespace {

QString statusFailure(int status) {
    return QStringLiteral("Failed to load data - status code: ") + QString::number(status);
}

const QLatin1String kUnauthenticated("Unauthenticated.");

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
        return QStringLiteral("is not a subtype of exception");
    } catch (const HttpError &e) {
        switch (e.kind()) {
        case HttpError::Kind::ConnectionTimeout:
            return QStringLiteral("Connection timeout with API server");
        case HttpError::Kind::SendTimeout:
            return QStringLiteral("Send timeout with server");
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("Receive timeout in connection with API server");
        case HttpError::Kind::BadCertificate:
            return QStringLiteral("The server's certificate is not trusted: %1").arg(QString::fromStdString(e.what()));
        case HttpError::Kind::BadResponse:
            return badResponse(e);
        case HttpError::Kind::Cancel:
            return QStringLiteral("Request to API server was cancelled");
        case HttpError::Kind::ConnectionError:
            return QStringLiteral("Unexpected error occurred");
        case HttpError::Kind::Unknown:
            break;
        }
        return QStringLiteral("Connection to API server failed due to internet connection");
    } catch (const FormatError &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &) {
        return QStringLiteral("Unexpected error occurred");
    } catch (...) {
        return QStringLiteral("is not a subtype of exception");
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
