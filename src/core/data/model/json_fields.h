#pragma once

// Typed member readers and writers shared by the record conversions. Every
// reader throws RecordError naming the record and the key.

#include "data/model/record_error.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace brimvale::json_fields {

using Json = nlohmann::ordered_json;

/// The JSON type of a value as error messages name it ("integer", "real", "string", …).
[[nodiscard]] std::string typeName(const Json &value);

/// Reads a decimal number: optional sign, digits with an optional fraction and
/// exponent, or "NaN"/"Infinity"; surrounding white space is allowed. None when
/// the text is anything else or out of the range of a double.
[[nodiscard]] std::optional<double> parseReal(std::string_view text);

/// Reads the members of one JSON object for one record. Absent and null
/// members read as none unless a reader says otherwise.
class FieldReader final {
public:
    /// Throws when `json` is not an object.
    FieldReader(std::string record, const Json &json);

    [[nodiscard]] const std::string &record() const { return m_record; }
    /// The member, or nullptr when the key is absent.
    [[nodiscard]] const Json *find(const char *key) const;
    /// The member, or nullptr when it is absent or null.
    [[nodiscard]] const Json *value(const char *key) const;
    [[noreturn]] void fail(const char *key, const std::string &problem) const;

    /// A JSON integer or null.
    [[nodiscard]] std::optional<qint64> optInt(const char *key) const;
    /// A JSON integer; absent or null is an error.
    [[nodiscard]] qint64 requiredInt(const char *key) const;
    /// A JSON string or null.
    [[nodiscard]] std::optional<QString> optText(const char *key) const;
    /// A JSON string; absent or null is an error.
    [[nodiscard]] QString requiredText(const char *key) const;
    /// A JSON number (integer or real) or null, as a double; text is an error.
    [[nodiscard]] std::optional<double> optNumber(const char *key) const;
    /// A JSON number; absent or null is an error.
    [[nodiscard]] double requiredNumber(const char *key) const;
    /// Null reads as none; any other value is turned into its text and parsed
    /// as a real, so numbers and numeric texts both work.
    [[nodiscard]] std::optional<double> optNumberFromText(const char *key) const;
    /// As optNumberFromText, but the member must be there and readable.
    [[nodiscard]] double requiredNumberFromText(const char *key) const;
    /// A JSON boolean or null.
    [[nodiscard]] std::optional<bool> optBool(const char *key) const;

private:
    std::string m_record;
    const Json &m_json;
};

/// A JSON integer that fits 64 bits, else RecordError for `record`/`key`.
[[nodiscard]] qint64 readInteger(const std::string &record, const char *key, const Json &value);

/// Decodes JSON text, throwing RecordError for `record`/`key` when it is not JSON.
[[nodiscard]] Json decodeText(const std::string &record, const char *key, const std::string &text);

[[nodiscard]] Json orNull(const std::optional<qint64> &value);
[[nodiscard]] Json orNull(const std::optional<double> &value);
[[nodiscard]] Json orNull(const std::optional<QString> &value);
[[nodiscard]] inline Json textValue(const QString &value) {
    return value.toStdString();
}

} // namespace brimvale::json_fields
