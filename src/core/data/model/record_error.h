#pragma once

#include <stdexcept>
#include <string>

namespace brimvale {

/// A record could not be read: a member had the wrong JSON type or an
/// unreadable value. The message names the record and the key, for example
/// `ProductModel: "price" must be a number or null, got string`. An empty key
/// means the value as a whole (`ConfigModel: must be a JSON object, got array`).
class RecordError : public std::runtime_error {
public:
    RecordError(const std::string &record, const std::string &key, const std::string &problem)
        : std::runtime_error(key.empty() ? record + ": " + problem : record + ": \"" + key + "\" " + problem)
        , m_record(record)
        , m_key(key) {}

    [[nodiscard]] const std::string &record() const { return m_record; }
    [[nodiscard]] const std::string &key() const { return m_key; }

private:
    std::string m_record;
    std::string m_key;
};

} // namespace brimvale
