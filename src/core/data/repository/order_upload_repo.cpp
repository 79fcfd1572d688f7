/*
 * Posts one body of orders and turns the outcome, thrown or returned, into an UploadReply, so the
 * caller learns whether a failed upload may already be stored.
 */
#include "order_upload_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"

namespace brimvale {

QCoro::Task<UploadReply> OrderUploadRepo::upload(QString path, nlohmann::ordered_json body) {
    UploadReply reply;
    std::exception_ptr failure;
    try {
        reply.response = ApiResponse::withSuccess(co_await m_apiClient->postClosing(path, std::move(body)));
        co_return reply;
    } catch (const HttpError &error) {
        // Only these two kinds count as never sent; any other failure, including a non-HTTP
        // exception below, leaves true, since the orders may be stored.
        reply.mayHaveArrived = error.kind() != HttpError::Kind::ConnectionError &&
                               error.kind() != HttpError::Kind::ConnectionTimeout;
        reply.backOfficeProblem = BackOfficeReach::problemOf(error);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    reply.response = ApiResponse::withError(ApiErrorHandler::getMessage(failure));
    co_return reply;
}

QString OrderUploadRepo::server() const { return m_apiClient->origin(); }

} // namespace brimvale
