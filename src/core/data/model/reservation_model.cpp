/*
 * Reads and writes a table reservation, turning its time between ISO 8601 text and a date-time
 * value through DateConverter. Reading is strict about who is coming, when and how many, and fills
 * in defaults for special requests and the user flag.
 */
#include "data/model/reservation_model.h"

#include "data/model/json_fields.h"
#include "helper/date_converter.h"

namespace brimvale {

using namespace json_fields;

ReservationModel ReservationModel::fromJson(const nlohmann::ordered_json &json) {
    const FieldReader in("ReservationModel", json);
    ReservationModel reservation;
    reservation.id = in.optInt("id");
    reservation.customerName = in.requiredText("customer_name");
    reservation.customerContactPhone = in.requiredText("customer_contact_phone");
    // Read as text first so that the error can quote what was received. A time that does not parse
    // fails the record, as a reservation is not kept without one.
    const QString time = in.requiredText("reservation_time");
    const auto parsed = DateConverter::parseIso8601(time);
    if (!parsed)
        in.fail("reservation_time", "must be an ISO 8601 date-time, got \"" + time.toStdString() + "\"");
    reservation.reservationTime = *parsed;
    reservation.guestCount = in.requiredInt("guest_count");
    // Absent requests become an empty text, so toJson writes a text here and not null; the
    // difference between the two is not kept.
    reservation.specialRequests = in.optText("special_requests").value_or(QString());
    reservation.status = in.optText("status");
    // A record without the flag counts as true; only an explicit false turns it off.
    reservation.posUser = in.optBool("pos_user").value_or(true);
    return reservation;
}

nlohmann::ordered_json ReservationModel::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["customer_name"] = textValue(customerName);
    out["customer_contact_phone"] = textValue(customerContactPhone);
    // A record never given a time writes null rather than an empty text.
    out["reservation_time"] =
        reservationTime.isValid() ? textValue(DateConverter::toIso8601(reservationTime)) : Json(nullptr);
    out["guest_count"] = guestCount;
    out["special_requests"] = textValue(specialRequests);
    out["status"] = orNull(status);
    out["pos_user"] = posUser;
    return out;
}

} // namespace brimvale
