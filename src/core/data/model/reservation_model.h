#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale {

/// A table reservation, as the back-end sends and receives it.
struct ReservationModel {
    std::optional<qint64> id;
    QString customerName;         ///< "customer_name", required when read
    QString customerContactPhone; ///< "customer_contact_phone", required when read
    QDateTime reservationTime;    ///< "reservation_time": local without a zone designator, else UTC
    qint64 guestCount = 0;        ///< "guest_count", required when read
    QString specialRequests;      ///< "special_requests": absent or null reads as ""
    std::optional<QString> status;
    bool posUser = true;          ///< "pos_user": absent or null reads as true

    [[nodiscard]] static ReservationModel fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const ReservationModel &, const ReservationModel &) = default;
};

} // namespace brimvale
