/*
 * Adds, lists and cancels table reservations, each with its own verb: POST with a JSON body, GET,
 * and PUT with the id in the query. Adding or cancelling does not fetch the list;
 * getAllReservations has to be called again to see the change.
 */
#include "reservation_repo.h"

#include "data/datasource/remote/client/api_client.h"
#include "data/datasource/remote/exception/api_error_handler.h"
#include "logging.h"

namespace brimvale {

namespace {
constexpr auto kAddUri = "/api/v1/pos-system/customer/restaurant_table/add-reservation";
constexpr auto kAllUri = "/api/v1/pos-system/customer/restaurant_table/get-all-reservations";
// The cancel path has no "pos-system" segment.
constexpr auto kCancelUri = "/api/v1/customer/restaurant_table/cancel-reservation";
} // namespace

QCoro::Task<ApiResponse> ReservationRepo::addNewReservation(ReservationModel reservation) {
    qCDebug(lcNet).noquote() << QStringLiteral("---") + QString::fromLatin1(kAddUri);
    return toApiResponse(m_apiClient->post(QString::fromLatin1(kAddUri), reservation.toJson()));
}

QCoro::Task<ApiResponse> ReservationRepo::getAllReservations() {
    return toApiResponse(m_apiClient->get(QString::fromLatin1(kAllUri)));
}

// For id 7 the path ends in "?id=7"; the call passes no body.
QCoro::Task<ApiResponse> ReservationRepo::cancelReservation(qint64 id) {
    return toApiResponse(m_apiClient->put(QString::fromLatin1(kCancelUri) + QStringLiteral("?id=") + QString::number(id)));
}

} // namespace brimvale
