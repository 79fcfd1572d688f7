/*
 * Reads and writes single JSON members for the record conversions. A FieldReader holds one object;
 * its opt and required readers look the member up with value(), which treats null as absent, then
 * check and convert it. The opt readers return none for a missing member and the required ones
 * throw, but a value that cannot be converted throws in both. Failures surface as RecordError
 * carrying the record's name and, where there is one, the key.
 */
#include "data/model/json_fields.h"

#include "data/helper/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace brimvale::json_fields {

// type_name() calls integers and reals alike "number", so they are told apart here for messages
// such as "must be an integer, got real".
std::string typeName(const Json &value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer";
    case Json::value_t::number_float:
        return "real";
    case Json::value_t::boolean:
        return "boolean";
    default:
        return value.type_name();
    }
}

std::optional<double> parseReal(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);

    // from_chars takes no leading plus, so the sign is removed here and put back on return. A
    // second sign is then refused by the first-character check: "--5" leaves "-5".
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // from_chars would also take "inf" and "nan" spellings; only digits or a point may start a number here.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;

    double value = 0;
    // Success needs the whole text consumed: "12.5" gives 12.5, while "12abc" stops after 12 and
    // gives none. A number beyond a double, such as "1e999", sets ec and gives none too.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

// m_json is a reference, so the object passed in must outlive the reader and the pointers that
// find() and value() return.
FieldReader::FieldReader(std::string record, const Json &json)
    : m_record(std::move(record))
    , m_json(json) {
    if (!m_json.is_object())
        throw RecordError(m_record, {}, "must be a JSON object, got " + typeName(m_json));
}

const Json *FieldReader::find(const char *key) const {
    const auto it = m_json.find(key);
    return it == m_json.end() ? nullptr : &*it;
}

const Json *FieldReader::value(const char *key) const {
    const Json *member = find(key);
    return member && !member->is_null() ? member : nullptr;
}

void FieldReader::fail(const char *key, const std::string &problem) const {
    throw RecordError(m_record, key, problem);
}

namespace {

qint64 integerOf(const FieldReader &in, const char *key, const Json &member) {
    return readInteger(in.record(), key, member);
}

QString textOf(const FieldReader &in, const char *key, const Json &member) {
    if (!member.is_string())
        in.fail(key, "must be a string, got " + typeName(member));
    return QString::fromStdString(member.get_ref<const std::string &>());
}

double numberOf(const FieldReader &in, const char *key, const Json &member) {
    if (!member.is_number())
        in.fail(key, "must be a number, got " + typeName(member));
    return member.get<double>();
}

double numberFromTextOf(const FieldReader &in, const char *key, const Json &member) {
    const std::string text = jsonValueText(member);
    // parseReal also accepts "NaN" and "Infinity", so the number returned is not sure to be
    // finite.
    const auto parsed = parseReal(text);
    if (!parsed)
        in.fail(key, "must be a number or a numeric text, got \"" + text + "\"");
    return *parsed;
}

} // namespace

std::optional<qint64> FieldReader::optInt(const char *key) const {
    const Json *member = value(key);
    return member ? std::optional(integerOf(*this, key, *member)) : std::nullopt;
}

qint64 FieldReader::requiredInt(const char *key) const {
    const Json *member = value(key);
    if (!member)
        fail(key, "is required");
    // fail() does not return, so member is not null from here on.
    return integerOf(*this, key, *member);
}

std::optional<QString> FieldReader::optText(const char *key) const {
    const Json *member = value(key);
    return member ? std::optional(textOf(*this, key, *member)) : std::nullopt;
}

QString FieldReader::requiredText(const char *key) const {
    const Json *member = value(key);
    if (!member)
        fail(key, "is required");
    return textOf(*this, key, *member);
}

std::optional<double> FieldReader::optNumber(const char *key) const {
    const Json *member = value(key);
    return member ? std::optional(numberOf(*this, key, *member)) : std::nullopt;
}

double FieldReader::requiredNumber(const char *key) const {
    const Json *member = value(key);
    if (!member)
        fail(key, "is required");
    return numberOf(*this, key, *member);
}

std::optional<double> FieldReader::optNumberFromText(const char *key) const {
    const Json *member = value(key);
    return member ? std::optional(numberFromTextOf(*this, key, *member)) : std::nullopt;
}

double FieldReader::requiredNumberFromText(const char *key) const {
    const Json *member = value(key);
    if (!member)
        fail(key, "is required");
    return numberFromTextOf(*this, key, *member);
}

std::optional<bool> FieldReader::optBool(const char *key) const {
    const Json *member = value(key);
    if (!member)
        return std::nullopt;
    if (!member->is_boolean())
        fail(key, "must be a boolean, got " + typeName(*member));
    return member->get<bool>();
}

qint64 readInteger(const std::string &record, const char *key, const Json &value) {
    // is_number_integer() holds for signed and unsigned values but not for 3.0, which is stored as
    // a real and refused.
    if (!value.is_number_integer())
        throw RecordError(record, key, "must be an integer, got " + typeName(value));
    // The parser stores non-negative integers as unsigned, so 9223372036854775808 gets this far;
    // the plain conversion below would turn it into a negative number without an error.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        throw RecordError(record, key, "is out of the range of a 64-bit integer");
    return value.get<qint64>();
}

Json decodeText(const std::string &record, const char *key, const std::string &text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception &error) {
        // Not only parse_error: a number beyond a double ("1e999") is out_of_range.
        throw RecordError(record, key, std::string("does not hold JSON text: ") + error.what());
    }
}

Json orNull(const std::optional<qint64> &value) {
    return value ? Json(*value) : Json(nullptr);
}
// A NaN or an infinity stays a number in the Json value but is written as null by dump(), so it
// reads back from text as none.
Json orNull(const std::optional<double> &value) {
    return value ? Json(*value) : Json(nullptr);
}
Json orNull(const std::optional<QString> &value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

} // namespace brimvale::json_fields
