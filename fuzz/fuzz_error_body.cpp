// The body of a failing answer, as raw bytes, through what the client does
// with it: decoded the way ApiClient decodes a JSON answer, read by
// ErrorResponse::fromJson, and turned into the message to show by
// ApiErrorHandler for a few statuses. fromJson may refuse the body with
// FormatError and nothing else; the message must be the body's first message
// when it has an errors list, and the status text otherwise.

#include "data/datasource/remote/exception/api_error_handler.h"
#include "data/model/response/base/error_response.h"
#include "fuzz_support.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

std::string text(const QString &value) {
    return value.toStdString();
}

/// What ApiErrorHandler makes of a BadResponse carrying this body with `status`.
void checkHandler(int status, const QByteArray &raw, const Json &body, bool bodyIsJson,
                  const std::optional<ErrorResponse> &read) {
    HttpResponse response;
    response.statusCode = status;
    response.statusMessage = QStringLiteral("Reason %1").arg(status);
    response.rawBody = raw;
    response.body = body;
    response.bodyIsJson = bodyIsJson;
    const ApiError error = ApiErrorHandler::getMessage(std::make_exception_ptr(
        HttpError(HttpError::Kind::BadResponse, QStringLiteral("status %1").arg(status), response)));
    const QString message = ApiResponse::withError(error).message();

    if (status == 404 || status == 500 || status == 503) {
        FUZZ_CHECK(message == response.statusMessage, text(message));
        return;
    }
    if (read && read->errors && !read->errors->isEmpty()) {
        const auto *shown = std::get_if<ErrorResponse>(&error);
        FUZZ_CHECK(shown && *shown == *read, "the error list is not what the handler keeps");
        FUZZ_CHECK(message == read->errors->constFirst().message, text(message));
        return;
    }
    // A 401 saying only {"message": "Unauthenticated."} reads as the
    // error-list form of the end of a sign-in.
    const auto said = body.is_object() ? body.find("message") : body.end();
    if (status == 401 && bodyIsJson && said != body.end() && said->is_string() && said->get<std::string>() == "Unauthenticated.") {
        FUZZ_CHECK(std::holds_alternative<ErrorResponse>(error), "the end of a sign-in was not kept as such");
        FUZZ_CHECK(message == QStringLiteral("Unauthenticated."), text(message));
        return;
    }
    FUZZ_CHECK(std::holds_alternative<QString>(error), "an error body without messages was kept");
    FUZZ_CHECK(message == QStringLiteral("Failed to load data - status code: %1").arg(status), text(message));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));

    // As ApiClient decodes an answer whose type names JSON.
    Json body;
    bool bodyIsJson = false;
    if (!raw.isEmpty()) {
        Json parsed = Json::parse(raw.constBegin(), raw.constEnd(), nullptr, /*allow_exceptions=*/false);
        if (!parsed.is_discarded()) {
            body = std::move(parsed);
            bodyIsJson = true;
        }
    }

    std::optional<ErrorResponse> read;
    if (bodyIsJson) {
        try {
            read = ErrorResponse::fromJson(body);
        } catch (const FormatError &error) {
            // What a FormatError becomes when it reaches the handler itself.
            const ApiError shown = ApiErrorHandler::getMessage(std::make_exception_ptr(error));
            FUZZ_CHECK(std::holds_alternative<QString>(shown) &&
                           std::get<QString>(shown) == QString::fromUtf8(error.what()),
                       error.what());
        }
    }
    if (read) {
        // What the body reads as, it writes, and reads back the same.
        const Json written = read->toJson();
        const ErrorResponse again = ErrorResponse::fromJson(written);
        FUZZ_CHECK(again == *read, written.dump() + " read back as " + again.toJson().dump());
    }

    for (const int status : std::array{400, 401, 404, 422, 500})
        checkHandler(status, raw, body, bodyIsJson, read);
    return 0;
}
