#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale {

/// One problem the server reported.
struct Errors {
    QString code;
    QString message;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
    friend bool operator==(const Errors &, const Errors &) = default;
};

/// The body the back-end sends with a failing status: {"errors": [{code, message}, …]}.
struct ErrorResponse {
    std::optional<QList<Errors>> errors; ///< absent when the key is missing or null

    /// Reads a JSON object with an "errors" list (null or missing: no list).
    /// Throws FormatError when the body is not an object, "errors" is not a
    /// list, or an entry is not an object with text members.
    [[nodiscard]] static ErrorResponse fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    /// The first message, or an empty text.
    [[nodiscard]] QString firstMessage() const;

    friend bool operator==(const ErrorResponse &, const ErrorResponse &) = default;
};

} // namespace brimvale
