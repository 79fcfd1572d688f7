#pragma once

#include "data/model/reservation_model.h"
#include "data/model/response/base/api_response.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class ApiClient;

/// The branch's table reservations on the back-end; nothing is kept locally.
class ReservationRepo final {
public:
    explicit ReservationRepo(std::shared_ptr<ApiClient> apiClient) : m_apiClient(std::move(apiClient)) {}

    [[nodiscard]] QCoro::Task<ApiResponse> addNewReservation(ReservationModel reservation);
    [[nodiscard]] QCoro::Task<ApiResponse> getAllReservations();
    [[nodiscard]] QCoro::Task<ApiResponse> cancelReservation(qint64 id);

private:
    std::shared_ptr<ApiClient> m_apiClient;
};

} // namespace brimvale
