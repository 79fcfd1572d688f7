#pragma once

#include "data/model/reservation_model.h"
#include "data/model/response/base/api_response.h"
#include "helper/screen_context.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

namespace brimvale {

class ReservationRepo;

/// What the reservation form and the reservation list share: the chosen day
/// and hour, the guest count to send, the branch's reservations (never kept
/// locally) with the day filter, and the three loading flags.
class ReservationProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReservationProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isListLoading READ isListLoading NOTIFY changed)
    Q_PROPERTY(bool isCancelLoading READ isCancelLoading NOTIFY changed)
public:
    explicit ReservationProvider(std::shared_ptr<ReservationRepo> repo, QObject *parent = nullptr);
    ~ReservationProvider() override;

    [[nodiscard]] const std::optional<QDate> &reservationDay() const { return m_reservationDay; }
    [[nodiscard]] const std::optional<QTime> &reservationHour() const { return m_reservationHour; }
    [[nodiscard]] const std::optional<qint64> &capacity() const { return m_capacity; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isListLoading() const { return m_isListLoading; }
    /// Why the last load of the list failed; empty while loading and after a success.
    [[nodiscard]] const QString &listError() const { return m_listError; }
    [[nodiscard]] bool isCancelLoading() const { return m_isCancelLoading; }
    /// Every reservation of the last successful load; none until one succeeded.
    [[nodiscard]] const std::optional<std::vector<ReservationModel>> &reservationList() const {
        return m_reservationList;
    }
    [[nodiscard]] const std::vector<ReservationModel> &filteredReservationList() const {
        return m_filteredReservationList;
    }
    [[nodiscard]] const std::optional<QDate> &selectedFilterDate() const { return m_selectedFilterDate; }

    /// Sends a new reservation. Only status 200 is a success; a failure goes
    /// through checkApi and is told as a notice.
    [[nodiscard]] QCoro::Task<ResponseModel> addNewReservation(ScreenContext context, ReservationModel reservation);
    /// Reloads the list. A failed load, or a reply with an unreadable element,
    /// keeps the previous list (nothing is half-replaced) and is told as a notice.
    [[nodiscard]] QCoro::Task<ResponseModel> getAllReservations(ScreenContext context);
    /// Recomputes the filtered list: the reservations whose local day is the filter day.
    void getFilterDateReservation();
    [[nodiscard]] QCoro::Task<ResponseModel> cancelReservation(ScreenContext context, qint64 id);

    void setCapacity(qint64 count);
    void setReservationDay(QDate day);
    void clearReservationDay();
    void setReservationTime(QTime time);
    void clearReservationTime();
    /// Sets the filter day; the list is refiltered only by getFilterDateReservation().
    void setSelectFilterDate(QDate day);
    void clearSelectFilterDate();

signals:
    void changed();

private:
    /// Sends one request with `flag` raised while it is outstanding.
    [[nodiscard]] QCoro::Task<ResponseModel> send(ScreenContext context, bool ReservationProvider::*flag,
                                                  QCoro::Task<ApiResponse> request);

    std::shared_ptr<ReservationRepo> m_repo;
    std::optional<QDate> m_reservationDay;
    std::optional<QTime> m_reservationHour;
    std::optional<qint64> m_capacity;
    bool m_isLoading = false;
    bool m_isListLoading = false;
    QString m_listError;
    bool m_isCancelLoading = false;
    std::optional<std::vector<ReservationModel>> m_reservationList;
    std::vector<ReservationModel> m_filteredReservationList;
    std::optional<QDate> m_selectedFilterDate;
};

} // namespace brimvale
