// Generated activity of the branch: history orders with their lines, bills,
// reservations.

#include "seed_data.h"

#include <QHash>
#include <QRandomGenerator>

#include <array>

namespace brimvale::backend {

namespace {

// The length of 8 is repeated as a literal in the modulo expressions of makeOrders and
// makeReservations, so change them together.
constexpr std::array<const char *, 8> kCustomers = {"Ava Thompson", "Noah Patel",   "Isla Murphy",
                                                    "Leo Okafor",   "Mia Kowalski", "Ethan Clarke",
                                                    "Zara Hussain", "Oscar Reid"};

// Accepts both forms the catalogue uses for amounts, numbers and numeric texts. Null and text that
// doesn't parse count as 0.
double numberOf(const Json &value) {
    if (value.is_string())
        return qtext(value).toDouble();
    return value.is_number() ? value.get<double>() : 0.0;
}

/// Attributes of each product and variants of each attribute, in id order.
struct CatalogueIndex {
    // The pointers refer to elements of the catalogue's vectors, so the catalogue must outlive the
    // index and its vectors must not grow meanwhile.
    QHash<qint64, std::vector<const Json *>> attributesOfProduct;
    QHash<qint64, std::vector<const Json *>> variantsOfAttribute;

    explicit CatalogueIndex(const SeedCatalogue &catalogue) {
        for (const Json &attribute : catalogue.attributes)
            attributesOfProduct[attribute.at("product_id").get<qint64>()].push_back(&attribute);
        for (const Json &variant : catalogue.variants)
            variantsOfAttribute[variant.at("product_attribute_id").get<qint64>()].push_back(&variant);
    }
};

// Sums over all lines of one order, with each per-unit value already multiplied by the line's
// quantity.
struct LineTotals {
    double items = 0;
    double discount = 0;
    double tax = 0;
    double extras = 0;
};

// Builds one order line and adds its amounts to `totals`. The order of the random draws is part of
// the result: an added, removed or moved draw changes everything drawn later in the same order.
Json makeLine(qint64 lineId, qint64 orderId, const Json &product, const CatalogueIndex &index,
              QRandomGenerator &rng, LineTotals &totals) {
    const qint64 quantity = 1 + rng.bounded(3);
    const double price = numberOf(product.at("price"));
    const double discountValue = numberOf(product.at("discount"));
    const Json &type = product.at("discount_type");
    double discount = discountValue; // no type counts as an amount
    // The type may be null, so it is tested before it is read as a text. Ten percent of a price of
    // 4.5 is 0.45 per unit.
    if (type.is_string() && type.get<std::string>() == "percent")
        discount = cents(price * discountValue / 100.0);
    // Tax is taken from the full price, not the discounted one: 13.5 at 20 percent gives 2.7 per
    // unit.
    const double tax = cents(price * numberOf(product.at("tax")) / 100.0);

    Json selections = Json::array();
    double extrasPerUnit = 0;
    const qint64 productId = product.at("id").get<qint64>();
    for (const Json *attribute : index.attributesOfProduct.value(productId)) {
        const auto &choices = index.variantsOfAttribute.value(attribute->at("id").get<qint64>());
        // Without choices there is nothing to draw, and the modulo below would divide by zero.
        if (choices.empty())
            continue;
        const bool multiple = attribute->at("selection_type") == "multiple";
        // A multiple choice takes one or two variants, capped at the number there is, so the
        // wrap-around below can't pick the same one twice.
        const std::size_t picks = multiple ? std::min<std::size_t>(choices.size(), 1 + rng.bounded(2)) : 1;
        const std::size_t first = rng.bounded(int(choices.size()));
        Json chosen = Json::array();
        for (std::size_t p = 0; p < picks; ++p) {
            // With three choices, a start at 2 and two picks, this takes entries 2 and 0.
            const Json &variant = *choices[(first + p) % choices.size()];
            chosen.push_back(
                Json{{"variant", variant.at("variant")},
                     {"additional_price", catalogueNumber(numberOf(variant.at("additional_price")))}});
            extrasPerUnit += numberOf(variant.at("additional_price"));
        }
        selections.push_back(Json{{"attribute_name", attribute->at("name")}, {"selected_variants", chosen}});
    }

    totals.items += price * double(quantity);
    totals.discount += discount * double(quantity);
    totals.tax += tax * double(quantity);
    totals.extras += extrasPerUnit * double(quantity);

    Json line;
    line["id"] = lineId;
    line["product_id"] = productId;
    line["order_id"] = orderId;
    line["product_details"] = product;
    // Discount and tax are stored per unit, while variants_price below covers the whole quantity:
    // extras of 1.25 at quantity 2 are stored as 2.5.
    line["discount_on_product"] = discount;
    line["quantity"] = quantity;
    line["tax_amount"] = tax;
    line["variants"] = std::move(selections);
    line["variants_price"] = text(amountText(cents(extrasPerUnit * double(quantity))));
    return line;
}

} // namespace

QString createdAtText(const QDateTime &when, qint64 orderId) {
    if (orderId % 3 == 0)
        return when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The literal zeros stretch the milliseconds to six digits. For order 1, 14:05:09.250 UTC ends
    // in "14:05:09.250000Z".
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

// A count of zero or less gives an empty list.
std::vector<SeedOrder> makeOrders(const SeedCatalogue &catalogue, int count, const QDateTime &now) {
    const CatalogueIndex index(catalogue);
    std::vector<SeedOrder> out;
    out.reserve(std::size_t(qMax(count, 0)));
    qint64 lineId = 0;
    for (int k = 1; k <= count; ++k) {
        // Each order has its own generator seeded from its number, so with the same catalogue
        // order 7 gets the same products and quantities whatever the count. The arithmetic is
        // unsigned, so it may wrap.
        QRandomGenerator rng(quint32(k) * 7919u + 17u);
        const qint64 orderId = k;
        // Orders lie 53 minutes apart and the last is 53 minutes before `now`. With 120 orders the
        // first is 106 hours back.
        const QDateTime created = now.addSecs(-qint64(count - k + 1) * 53 * 60);

        LineTotals totals;
        Json details = Json::array();
        // With no products there is nothing to pick from, so the order keeps an empty list and
        // zero amounts.
        if (!catalogue.products.empty()) {
            const int lines = 1 + int(rng.bounded(4));
            for (int l = 0; l < lines; ++l) {
                const Json &product = catalogue.products[rng.bounded(int(catalogue.products.size()))];
                // Line ids run on across orders, so no two lines share one.
                details.push_back(makeLine(++lineId, orderId, product, index, rng, totals));
            }
        }

        Json order;
        order["id"] = orderId;
        // Items 27, discount 4, tax 5.4 and extras 2.5 give 30.9. This is stored as a number, the
        // tax total below as a text.
        order["order_amount"] = cents(totals.items - totals.discount + totals.tax + totals.extras);
        order["total_tax_amount"] = text(moneyText(totals.tax));
        if (k % 5 == 0) { // a walk-in customer, no name or phone taken
            order["customer_name"] = nullptr;
            order["customer_phone"] = nullptr;
        } else {
            order["customer_name"] = kCustomers[std::size_t(k % 8)];
            order["customer_phone"] =
                text(QStringLiteral("+447700900%1").arg(k % 1000, 3, 10, QLatin1Char('0')));
        }
        order["total_variant_amount"] = cents(totals.extras);
        // Must be read before `details` is moved into the order below.
        order["details_count"] = qint64(details.size());
        order["created_at"] = text(createdAtText(created, orderId));
        order["details"] = std::move(details);
        out.push_back({std::move(order), created.toSecsSinceEpoch()});
    }
    return out;
}

// Copies the summary fields, renames "id" to "order_id" and leaves the lines out. A missing field
// throws, since at() doesn't create it.
Json billOf(const Json &order) {
    Json bill;
    bill["order_id"] = order.at("id");
    for (const char *key : {"order_amount", "total_tax_amount", "customer_name", "customer_phone",
                            "total_variant_amount", "details_count", "created_at"})
        bill[key] = order.at(key);
    return bill;
}

std::vector<Json> makeReservations(int count, const QDateTime &now) {
    constexpr std::array<const char *, 6> kStatuses = {"pending",   "confirmed", "pending",
                                                       "cancelled", "confirmed", "in_progress"};
    constexpr std::array<const char *, 4> kRequests = {"", "Window table, please", "High chair for a toddler",
                                                       "Birthday cake at 8"};
    std::vector<Json> out;
    const QDate today = now.toLocalTime().date();
    for (int i = 0; i < count; ++i) {
        // Days run from two before today to four after, and hours from 12 to 21. Reservation 4
        // falls two days ahead at 14:00 local time.
        const QDateTime when(today.addDays(i % 7 - 2), QTime(12 + (i * 3) % 10, 0));
        Json reservation;
        reservation["customer_name"] = kCustomers[std::size_t((i + 3) % 8)];
        reservation["customer_contact_phone"] =
            text(QStringLiteral("+447700901%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
        // Most times are local texts as the counter sends them; some come with a zone.
        reservation["reservation_time"] =
            text(i % 5 == 4 ? when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
                            : when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        reservation["guest_count"] = 2 + i % 6;
        // Both null and an empty text occur: index 5 gives null, index 4 an empty text.
        reservation["special_requests"] = i % 6 == 5 ? Json(nullptr) : Json(kRequests[std::size_t(i % 4)]);
        reservation["status"] = kStatuses[std::size_t(i % 6)];
        reservation["pos_user"] = i % 3 != 2;
        out.push_back(std::move(reservation));
    }
    return out;
}

} // namespace brimvale::backend
