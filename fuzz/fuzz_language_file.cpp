// The language file reader on arbitrary bytes. It may refuse them with
// LocalizationError and nothing else. A table it reads holds one entry per
// distinct key of the object, a text value unchanged and a number as text
// that reads back as the same number.

#include "fuzz_support.h"
#include "localization/app_localization.h"

#include <QByteArray>
#include <QSet>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brimvale;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QHash<QString, QString> table;
    try {
        table = parseLanguageFile(bytes, QStringLiteral("fuzz.json"));
    } catch (const LocalizationError &) {
        return 0;
    }

    // Read on its own to know what the table must hold; a file the reader
    // took must be a JSON object.
    const Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(!json.is_discarded() && json.is_object(),
               "a table was read from bytes that are not a JSON object");

    QSet<QString> keys;
    for (const auto &[key, value] : json.items()) {
        const QString name = QString::fromStdString(key);
        keys.insert(name);
        FUZZ_CHECK(table.contains(name), "key \"" + key + "\" is missing");
        const QString entry = table.value(name);
        if (value.is_string()) {
            FUZZ_CHECK(entry.toStdString() == value.get<std::string>(), "\"" + key + "\" changed its text");
        } else if (value.is_number_integer()) {
            FUZZ_CHECK(entry.toStdString() == value.dump(), "\"" + key + "\" reads " + entry.toStdString());
        } else if (value.is_number_float()) {
            const double number = value.get<double>();
            const double back = std::strtod(entry.toStdString().c_str(), nullptr);
            FUZZ_CHECK(back == number, "\"" + key + "\" reads " + entry.toStdString());
        }
    }
    FUZZ_CHECK(table.size() == keys.size(), "the table holds " + std::to_string(table.size()) +
                                                " entries for " + std::to_string(keys.size()) + " keys");
    return 0;
}
