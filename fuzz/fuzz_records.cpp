// Every record reader against arbitrary JSON. The first byte picks the reader
// ('a' ProductModel, 'b' Attribute, … in the order of kReaders), the rest is
// the JSON text. A reader may refuse its input with RecordError; any other
// exception, and every sanitizer report, is a finding. A record that was read
// must read back unchanged from what it writes.

#include "data/model/attribute_model.h"
#include "data/model/cart_model.h"
#include "data/model/category_model.h"
#include "data/model/config_model.h"
#include "data/model/order_model.h"
#include "data/model/product_model.h"
#include "data/model/record_error.h"
#include "data/model/reservation_model.h"
#include "data/model/response/user_info_model.h"
#include "fuzz_support.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

template <typename Record> void readRecord(const Json &json) {
    Record record;
    try {
        record = Record::fromJson(json);
    } catch (const RecordError &) {
        return;
    }
    const Json written = record.toJson();
    Record again;
    try {
        again = Record::fromJson(written);
    } catch (const RecordError &error) {
        fuzz::fail(__FILE__, __LINE__, "a written record reads back",
                   std::string(error.what()) + " reading " + written.dump());
    }
    // Compared as text: a NaN read from "NaN" is never == itself.
    FUZZ_CHECK(again.toJson().dump() == written.dump(),
               written.dump() + " read back as " + again.toJson().dump());
}

void readSelection(const Json &json) {
    std::vector<SelectionEntry> entries;
    try {
        entries = selectionFromJson(json);
    } catch (const RecordError &) {
        return;
    }
    const Json written = selectionToJson(entries);
    std::vector<SelectionEntry> again;
    try {
        again = selectionFromJson(written);
    } catch (const RecordError &error) {
        fuzz::fail(__FILE__, __LINE__, "a written selection reads back",
                   std::string(error.what()) + " reading " + written.dump());
    }
    FUZZ_CHECK(again == entries, written.dump() + " read back as " + selectionToJson(again).dump());
}

using Reader = void (*)(const Json &);
constexpr std::array<Reader, 14> kReaders{
    readRecord<ProductModel>,      // a
    readRecord<Attribute>,         // b
    readRecord<Variant>,           // c
    readRecord<CategoryModel>,     // d
    readRecord<BaseUrls>,          // e
    readRecord<ConfigModel>,       // f
    readRecord<UserInfoModel>,     // g
    readRecord<ReservationModel>,  // h
    readRecord<OrderDetailsModel>, // i
    readRecord<OrderModel>,        // j
    readRecord<BillModel>,         // k
    readRecord<OrderBody>,         // l
    readRecord<BillBody>,          // m
    readSelection,                 // n
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const Reader read = kReaders[std::uint8_t(data[0] - 'a') % kReaders.size()];
    const Json json = Json::parse(data + 1, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        return -1; // not JSON: keep it out of the corpus
    read(json);
    return 0;
}
