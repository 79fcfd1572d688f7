// The upload offer through UploadCapability: the input, when it is JSON, is
// read as a whole configuration answer (fromConfig), as the offer inside one,
// and as the stored form (fromJson). Nothing may throw. An offer that is read
// has a trimmed path that starts with one "/" and sends the orders to the
// back-end that offered it and nowhere else (same scheme, host and port once
// put after its address, as ApiClient does, when that makes an address at
// all); a batch size within [1, 500]
// that is the offered whole number brought into that range, whatever its
// size; voids only when offered with true. fromConfig never takes a server
// from the offer and reads what fromJson reads otherwise. What is read writes
// a stored form that reads back the same.

#include "data/model/order_upload.h"
#include "fuzz_support.h"

#include <QUrl>

#include <algorithm>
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

std::string shown(const std::optional<UploadCapability> &capability) {
    return capability ? capability->toJson().dump() : std::string("none");
}

/// The offered batch size brought into [1, kLargestBatch], exactly.
qint64 broughtIntoRange(const Json &batch) {
    if (batch.is_number_unsigned()) // 0 is one of these too
        return std::max<qint64>(
            1, qint64(std::min<std::uint64_t>(batch.get<std::uint64_t>(), UploadCapability::kLargestBatch)));
    return std::clamp<qint64>(batch.get<qint64>(), 1, UploadCapability::kLargestBatch);
}

void checkOffer(const Json &offer, const std::optional<UploadCapability> &read) {
    if (!read)
        return;
    FUZZ_CHECK(offer.is_object(), "an offer was read from " + offer.dump());
    const QString &path = read->path;
    FUZZ_CHECK(path == path.trimmed(), text(path));
    FUZZ_CHECK(path.startsWith(QLatin1Char('/')) && !path.startsWith(QStringLiteral("//")), text(path));
    // Where ApiClient sends the orders: the address it was given, then the path.
    static const QString base = QStringLiteral("https://pos.example.com:8443");
    const QUrl sentTo(base + path);
    const QUrl origin(base);
    // A path Qt cannot make an address of sends nothing anywhere.
    const bool sameOrigin = sentTo.scheme() == origin.scheme() && sentTo.host() == origin.host() &&
                            sentTo.port() == origin.port() && sentTo.userInfo().isEmpty();
    FUZZ_CHECK(!sentTo.isValid() || sameOrigin,
               "the path " + text(path) + " sends the orders to " + text(sentTo.toString()));

    FUZZ_CHECK(read->maxBatch >= 1 && read->maxBatch <= UploadCapability::kLargestBatch,
               std::to_string(read->maxBatch));
    const auto batch = offer.find("max_batch");
    if (batch == offer.end() || batch->is_null())
        FUZZ_CHECK(read->maxBatch == UploadCapability::kDefaultMaxBatch, std::to_string(read->maxBatch));
    else
        FUZZ_CHECK(read->maxBatch == broughtIntoRange(*batch),
                   "max_batch " + batch->dump() + " read as " + std::to_string(read->maxBatch));
    const auto voids = offer.find("voids");
    FUZZ_CHECK(read->voids == (voids != offer.end() && *voids == Json(true)), offer.dump());

    // The stored form reads back the same.
    const std::optional<UploadCapability> again = UploadCapability::fromJson(read->toJson());
    FUZZ_CHECK(again == read, shown(read) + " read back as " + shown(again));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Json input = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (input.is_discarded())
        return -1;

    try {
        // A whole configuration answer.
        const std::optional<UploadCapability> ofConfig = UploadCapability::fromConfig(input);
        const bool hasOffer = input.is_object() && input.contains("pos_order_upload");
        FUZZ_CHECK(hasOffer || !ofConfig, shown(ofConfig) + " read from an answer without an offer");
        if (hasOffer) {
            const Json &offer = input["pos_order_upload"];
            checkOffer(offer, ofConfig);
            std::optional<UploadCapability> stored = UploadCapability::fromJson(offer);
            if (stored)
                stored->server.clear();
            FUZZ_CHECK(ofConfig == stored,
                       shown(ofConfig) + " from the answer, " + shown(stored) + " stored");
        }
        if (ofConfig)
            FUZZ_CHECK(ofConfig->server.isEmpty(), text(ofConfig->server));

        // The input as the offer of an answer.
        const std::optional<UploadCapability> offered =
            UploadCapability::fromConfig(Json{{"pos_order_upload", input}});
        checkOffer(input, offered);

        // The input as the stored form: the server it names is kept.
        const std::optional<UploadCapability> stored = UploadCapability::fromJson(input);
        checkOffer(input, stored);
        if (stored) {
            const auto server = input.find("server");
            FUZZ_CHECK(stored->server == (server != input.end() && server->is_string()
                                              ? QString::fromStdString(server->get<std::string>())
                                              : QString()),
                       text(stored->server));
        }
        FUZZ_CHECK(offered.has_value() == stored.has_value(),
                   shown(offered) + " offered, " + shown(stored) + " stored");
    } catch (const std::exception &error) {
        fuzz::fail(__FILE__, __LINE__, "nothing leaves the reader", error.what());
    }
    return 0;
}
