/*
 * Adds, cancels and lists reservations through the repository, and holds the choices for a new
 * reservation and for the date filter. Adding and cancelling share send(), which handles the busy
 * flag and errors; loading the list has its own path because it must also read the reply and keep
 * an error text. Neither a new list nor a new filter date refreshes the filtered list:
 * getFilterDateReservation() has to be called afterwards.
 */
#include "reservation_provider.h"

#include "data/datasource/remote/client/http_types.h"
#include "data/model/record_error.h"
#include "data/repository/reservation_repo.h"
#include "helper/api_checker.h"
#include "localization/app_localization.h"
#include "logging.h"

#include <QPointer>

namespace brimvale {

namespace {

// A context without a messenger is allowed; the message is then not shown.
void notice(const ScreenContext &context, const QString &message) {
    if (context.messenger)
        context.messenger->showCustomSnackBar(message, true);
}

// The whole reply, or nothing: one unreadable element rejects it.
std::vector<ReservationModel> readList(const nlohmann::ordered_json &body) {
    // Checked first because iterating a JSON object would walk its values as if they were
    // reservations.
    if (!body.is_array())
        throw RecordError("reservations", "", "the reply is not a list");
    std::vector<ReservationModel> list;
    list.reserve(body.size());
    for (const auto &element : body)
        list.push_back(ReservationModel::fromJson(element));
    return list;
}

} // namespace

ReservationProvider::ReservationProvider(std::shared_ptr<ReservationRepo> repo, QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo)) {}

ReservationProvider::~ReservationProvider() = default;

// `flag` names the busy member to raise, so adding and cancelling show their progress separately
// through the same code.
QCoro::Task<ResponseModel> ReservationProvider::send(ScreenContext context, bool ReservationProvider::*flag,
                                                     QCoro::Task<ApiResponse> request) {
    QPointer<ReservationProvider> self(this);
    this->*flag = true;
    emit changed();
    const ApiResponse response = co_await std::move(request);
    // The provider may be gone after the wait; "closed" then goes back without touching a member.
    if (!self)
        co_return ResponseModel{false, QStringLiteral("closed")};
    ResponseModel result;
    // Lowered before the error handling, which waits again in checkApi(), so the screen is not
    // left busy meanwhile.
    this->*flag = false;
    emit changed();
    if (response.isOk()) {
        result.isSuccess = true;
    } else {
        result.message = response.message();
        notice(context, result.message);
        co_await ApiChecker::checkApi(context, response);
        // checkApi() is a second wait, so the guard has to be tested once more before emitting.
        if (!self)
            co_return result;
    }
    emit changed();
    co_return result;
}

QCoro::Task<ResponseModel> ReservationProvider::addNewReservation(ScreenContext context, ReservationModel reservation) {
    return send(std::move(context), &ReservationProvider::m_isLoading, m_repo->addNewReservation(std::move(reservation)));
}

QCoro::Task<ResponseModel> ReservationProvider::cancelReservation(ScreenContext context, qint64 id) {
    return send(std::move(context), &ReservationProvider::m_isCancelLoading, m_repo->cancelReservation(id));
}

QCoro::Task<ResponseModel> ReservationProvider::getAllReservations(ScreenContext context) {
    QPointer<ReservationProvider> self(this);
    m_isListLoading = true;
    m_listError.clear();
    emit changed();
    const ApiResponse response = co_await m_repo->getAllReservations();
    if (!self)
        co_return ResponseModel{false, QStringLiteral("closed")};
    m_isListLoading = false;
    emit changed();
    ResponseModel result;
    if (response.isOk()) {
        try {
            // readList() finishes before the assignment, so an element that throws halfway leaves
            // m_reservationList untouched.
            m_reservationList = readList(response.response->body);
            result.isSuccess = true;
        } catch (const std::exception &error) {
            // The previous list stays; the cashier is told the new one could not be read.
            qCWarning(lcNet) << "unreadable reservations reply:" << error.what();
            result.message =
                getTranslated(QStringLiteral("reservations_unreadable")).arg(QString::fromUtf8(error.what()));
            m_listError = result.message;
            notice(context, result.message);
        }
    } else {
        result.message = response.message();
        m_listError = result.message;
        notice(context, result.message);
        co_await ApiChecker::checkApi(context, response);
        if (!self)
            co_return result;
    }
    emit changed();
    co_return result;
}

// Rebuilds the filtered list from nothing; without a loaded list or a chosen date it ends up
// empty. Days are compared in local time: a booking at 23:30 UTC on Monday counts as Tuesday on a
// till two hours ahead.
void ReservationProvider::getFilterDateReservation() {
    m_filteredReservationList.clear();
    if (m_reservationList && m_selectedFilterDate) {
        for (const ReservationModel &reservation : *m_reservationList)
            if (reservation.reservationTime.toLocalTime().date() == *m_selectedFilterDate)
                m_filteredReservationList.push_back(reservation);
    }
    emit changed();
}

void ReservationProvider::setCapacity(qint64 count) {
    m_capacity = count;
    emit changed();
}

void ReservationProvider::setReservationDay(QDate day) {
    m_reservationDay = day;
    emit changed();
}

// An empty optional means that no day is chosen.
void ReservationProvider::clearReservationDay() {
    m_reservationDay.reset();
    emit changed();
}

void ReservationProvider::setReservationTime(QTime time) {
    m_reservationHour = time;
    emit changed();
}

void ReservationProvider::clearReservationTime() {
    m_reservationHour.reset();
    emit changed();
}

// Stores the date only; the filtered list still shows the earlier selection until it is rebuilt.
void ReservationProvider::setSelectFilterDate(QDate day) {
    m_selectedFilterDate = day;
    emit changed();
}

// Empties the filtered list as well, so no matches of the dropped date remain.
void ReservationProvider::clearSelectFilterDate() {
    m_selectedFilterDate.reset();
    m_filteredReservationList = {};
    emit changed();
}

} // namespace brimvale
