// The kept cart's text, as the working cart and the held carts store it,
// through CartSnapshot::fromStoredText (what the app reads back at start and
// when a held cart is taken). The reader may refuse the text with
// RecordError and nothing else. A cart it reads accounts for every stored
// line: each one is read (with a quantity of at least 1) or counted as left
// out; a missing dial code reads as the default one. What it writes back
// reads back whole, with no line left out, and writes the same text again.

#include "data/model/cart_snapshot.h"
#include "data/model/record_error.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace brimvale;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    CartSnapshot read;
    try {
        read = CartSnapshot::fromStoredText(text);
    } catch (const RecordError &) {
        return 0;
    } catch (const std::exception &error) {
        fuzz::fail(__FILE__, __LINE__, "only RecordError leaves the reader", error.what());
    }

    // Read without exceptions: the reader took it, so it is a JSON object.
    const Json stored = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(stored.is_object(), "a cart was read from text that is no JSON object");
    const auto lines = stored.find("lines");
    const size_t storedLines = lines != stored.end() && lines->is_array() ? lines->size() : 0;
    FUZZ_CHECK(read.linesLeftOut >= 0, std::to_string(read.linesLeftOut));
    FUZZ_CHECK(read.lines.size() + size_t(read.linesLeftOut) == storedLines,
               std::to_string(read.lines.size()) + " read and " + std::to_string(read.linesLeftOut) +
                   " left out of " + std::to_string(storedLines));
    for (const CartModel &line : read.lines)
        FUZZ_CHECK(line.quantity >= 1, "a line of quantity " + std::to_string(line.quantity) + " was read");
    const auto dialCode = stored.find("dial_code");
    if (dialCode == stored.end() || dialCode->is_null())
        FUZZ_CHECK(read.dialCode == CartSnapshot::kDefaultDialCode, read.dialCode.toStdString());

    // What a set-aside cart is listed with.
    (void)read.amountToPay();

    // What it writes back (the next save) reads back whole.
    const Json written = read.toJson();
    CartSnapshot again;
    try {
        again = CartSnapshot::fromStoredText(written.dump());
    } catch (const std::exception &error) {
        fuzz::fail(__FILE__, __LINE__, "a written cart reads back",
                   std::string(error.what()) + " reading " + written.dump());
    }
    FUZZ_CHECK(again.linesLeftOut == 0,
               std::to_string(again.linesLeftOut) + " lines left out of " + written.dump());
    // Compared as text: a NaN read from "NaN" is never == itself.
    FUZZ_CHECK(again.toJson().dump() == written.dump(),
               written.dump() + " read back as " + again.toJson().dump());
    return 0;
}
