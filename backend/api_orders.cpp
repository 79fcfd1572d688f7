// Bill and history pages, and reservations.

#include "api_routes.h"

#include "backend_store.h"

#include <QDateTime>

#include <limits>

namespace brimvale::backend {

namespace {

constexpr qint64 kMaxPageSize = 500;
// With both caps, page times limit stays at or below 500,000,000,000, far inside qint64.
constexpr qint64 kMaxPage = 1'000'000'000;

/// Reads "limit" and "offset" (the page number, from 1) of a page request.
std::optional<std::pair<qint64, qint64>> pageOf(const QUrlQuery &query, std::optional<HttpReply> &error) {
    // limit is checked first, so when both parameters are bad the reply names only limit.
    const auto limit = integerParameter(query, QStringLiteral("limit"), 1, kMaxPageSize, error);
    if (!limit)
        return std::nullopt;
    const auto page = integerParameter(query, QStringLiteral("offset"), 1, kMaxPage, error);
    if (!page)
        return std::nullopt;
    return std::pair{*limit, *page};
}

// The page numbers are echoed as texts, "20" rather than 20; listKey names the member the rows go
// under, "bills" or "orders".
Json pageBody(const PageRows &rows, qint64 limit, qint64 page, const char *listKey) {
    Json out;
    out["total_size"] = rows.totalSize;
    out["limit"] = text(QString::number(limit));
    out["offset"] = text(QString::number(page));
    out[listKey] = rows.rows;
    return out;
}

/// Checks a new reservation's body; the accepted values, or the problems.
std::optional<NewReservation> readReservation(const Json &body, std::vector<ApiError> &errors) {
    // Every check adds to errors and goes on, so one reply can list all the problems; out is
    // filled only once none is left.
    NewReservation out;
    const auto name = requiredText(body, "customer_name", errors);
    const auto phone = requiredText(body, "customer_contact_phone", errors);
    const auto time = requiredText(body, "reservation_time", errors);
    // The time is parsed only to test it: the text as sent is what goes into the reservation. A
    // missing time was already reported by requiredText and is skipped here.
    if (time && !QDateTime::fromString(*time, Qt::ISODateWithMs).isValid())
        errors.push_back({QStringLiteral("reservation_time"),
                          QStringLiteral("The reservation time is not a valid date.")});

    // A missing member and an explicit null read alike. The chain reports at most one guest
    // problem: "4" and 4.0 are not integers, 0 is below 1.
    const Json guests = body.is_object() ? body.value("guest_count", Json()) : Json();
    if (guests.is_null())
        errors.push_back(
            {QStringLiteral("guest_count"), QStringLiteral("The guest count field is required.")});
    else if (!guests.is_number_integer())
        errors.push_back(
            {QStringLiteral("guest_count"), QStringLiteral("The guest count must be an integer.")});
    else if (guests.get<qint64>() < 1)
        errors.push_back(
            {QStringLiteral("guest_count"), QStringLiteral("The guest count must be at least 1.")});

    const Json requests = body.is_object() ? body.value("special_requests", Json()) : Json();
    if (!requests.is_null() && !requests.is_string())
        errors.push_back(
            {QStringLiteral("special_requests"), QStringLiteral("The special requests must be a string.")});

    const Json posUser = body.is_object() ? body.value("pos_user", Json()) : Json();
    if (!posUser.is_null() && !posUser.is_boolean())
        errors.push_back(
            {QStringLiteral("pos_user"), QStringLiteral("The pos user field must be true or false.")});

    if (!errors.empty())
        return std::nullopt;
    // These dereferences hold because requiredText adds an entry each time it returns none. It
    // returns the text untrimmed, hence the trimming of name and phone.
    out.customerName = name->trimmed();
    out.customerContactPhone = phone->trimmed();
    out.reservationTime = *time;
    out.guestCount = guests.get<qint64>();
    if (requests.is_string())
        out.specialRequests = qtext(requests);
    // Left out or null counts as true; only an explicit false clears it.
    out.posUser = posUser.is_null() || posUser.get<bool>();
    return out;
}

} // namespace

HttpReply ApiRoutes::bills(const Call &call) {
    std::optional<HttpReply> error;
    const auto page = pageOf(call.query, error);
    if (!page)
        return *error;
    // The same pair goes to the store and into the reply, so the echoed page is the one that was
    // asked for.
    const auto [limit, number] = *page;
    return HttpReply::json(200, pageBody(m_store.bills(limit, number), limit, number, "bills"));
}

HttpReply ApiRoutes::historyOrders(const Call &call) {
    std::optional<HttpReply> error;
    const auto page = pageOf(call.query, error);
    if (!page)
        return *error;
    const auto [limit, number] = *page;
    return HttpReply::json(200, pageBody(m_store.historyOrders(limit, number), limit, number, "orders"));
}

HttpReply ApiRoutes::addReservation(const Call &call) {
    const Json body = parseOrNull(call.request.body());
    // Checked before the fields, so an array or a number gets one message about the body instead
    // of one per field.
    if (!body.is_object())
        return HttpReply::error(422, QStringLiteral("body"),
                                QStringLiteral("The reservation must be a JSON object."));
    std::vector<ApiError> errors;
    const auto reservation = readReservation(body, errors);
    if (!reservation)
        return HttpReply::errors(422, errors);
    // Whatever status and id the caller sent, a new reservation waits for confirmation.
    m_store.addReservation(*reservation, QStringLiteral("pending"));
    return HttpReply::json(200, Json{{"message", "Reservation added"}});
}

HttpReply ApiRoutes::reservations(const Call &) {
    return HttpReply::json(200, m_store.reservations());
}

// The order of the steps matters: a bad id gives 422, an unknown one 404, and a status other than
// "pending" 422; the new status is written only past all of them.
HttpReply ApiRoutes::cancelReservation(const Call &call) {
    std::optional<HttpReply> error;
    const auto id =
        integerParameter(call.query, QStringLiteral("id"), 1, std::numeric_limits<qint64>::max(), error);
    if (!id)
        return *error;
    const auto status = m_store.reservationStatus(*id);
    if (!status)
        return HttpReply::error(404, QStringLiteral("reservation"), QStringLiteral("Reservation not found."));
    // A reservation already "cancelled" ends here too, with that word in the message, so a
    // repeated cancel is an error and not a second success.
    if (*status != QStringLiteral("pending"))
        return HttpReply::error(
            422, QStringLiteral("status"),
            QStringLiteral("Only a pending reservation can be cancelled; this one is %1.").arg(*status));
    m_store.setReservationStatus(*id, QStringLiteral("cancelled"));
    return HttpReply::json(200, Json{{"message", "Reservation cancelled"}});
}

} // namespace brimvale::backend
