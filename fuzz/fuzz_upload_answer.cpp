// The body of an upload answer, as raw bytes decoded the way ApiClient decodes
// a JSON answer, through readUploadAnswer. Nothing may throw. An answer is
// read exactly when it is an object with a "results" list. What is read is
// one result per key, in the order of each key's first usable entry, and
// each result is that entry: "stored" with the very order id the back-end
// sent (a whole number that fits, never a wrapped one), or "refused" with the
// sent reason trimmed, or the general one when it sent none. No usable entry
// is lost.

#include "data/model/order_upload.h"
#include "fuzz_support.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

std::string text(const QString &value) {
    return value.toStdString();
}

QString textOf(const Json &value) {
    return QString::fromStdString(value.get<std::string>());
}

/// The entry's key when it is a usable entry (see the header comment), else
/// none; `id` and `reason` get what it says.
std::optional<QString> usable(const Json &entry, bool &stored, qint64 &id, QString &reason) {
    if (!entry.is_object())
        return std::nullopt;
    const auto key = entry.find("idempotency_key");
    const auto status = entry.find("status");
    if (key == entry.end() || !key->is_string() || status == entry.end() || !status->is_string())
        return std::nullopt;
    const std::string state = status->get<std::string>();
    if (state == "stored") {
        const auto sent = entry.find("order_id");
        if (sent == entry.end() || !sent->is_number_integer())
            return std::nullopt;
        if (sent->is_number_unsigned() &&
            sent->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt; // no order id of this client's width
        stored = true;
        id = sent->get<qint64>();
        reason.clear();
    } else if (state == "refused") {
        stored = false;
        id = 0;
        const auto sent = entry.find("reason");
        reason = sent != entry.end() && sent->is_string() ? textOf(*sent) : QString();
    } else {
        return std::nullopt;
    }
    return textOf(*key);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Json answer = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded())
        return -1; // ApiClient hands no such body to the uploader

    std::optional<std::vector<UploadResult>> read;
    try {
        read = readUploadAnswer(answer);
    } catch (const std::exception &error) {
        fuzz::fail(__FILE__, __LINE__, "nothing leaves the reader", error.what());
    }
    const bool readable = answer.is_object() && answer.contains("results") && answer["results"].is_array();
    FUZZ_CHECK(read.has_value() == readable, answer.dump());
    if (!read)
        return 0;

    // Walk the entries as the back-end sent them; each usable entry whose key
    // is new must be the next result.
    size_t next = 0;
    QSet<QString> seen;
    for (const Json &entry : answer["results"]) {
        bool stored = false;
        qint64 id = 0;
        QString reason;
        const std::optional<QString> key = usable(entry, stored, id, reason);
        if (!key || seen.contains(*key))
            continue;
        seen.insert(*key);
        FUZZ_CHECK(next < read->size(), "the entry " + entry.dump() + " has no result");
        const UploadResult &result = (*read)[next++];
        FUZZ_CHECK(result.key == *key, text(result.key) + " where " + entry.dump() + " was next");
        FUZZ_CHECK(result.stored == stored, entry.dump());
        if (stored) {
            FUZZ_CHECK(result.serverOrderId == id,
                       entry.dump() + " read as order " + std::to_string(result.serverOrderId));
            FUZZ_CHECK(result.reason.isEmpty(), text(result.reason));
        } else {
            FUZZ_CHECK(result.serverOrderId == 0, std::to_string(result.serverOrderId));
            const QString expected = reason.trimmed().isEmpty()
                                         ? QStringLiteral("The server refused the order without a reason.")
                                         : reason.trimmed();
            FUZZ_CHECK(result.reason == expected,
                       entry.dump() + " read with the reason " + text(result.reason));
        }
    }
    FUZZ_CHECK(next == read->size(),
               std::to_string(read->size() - next) + " results of no usable entry in " + answer.dump());
    return 0;
}
