// The generated branch catalogue: categories, products, attributes, variants.

#include "seed_data.h"

#include <QSet>

#include <array>

namespace brimvale::backend {

namespace {

constexpr std::array<const char *, 8> kCategoryNames = {"Burgers",  "Pizza",     "Salads", "Drinks",
                                                        "Desserts", "Breakfast", "Sides",  "Soups"};

// Rows follow the order of kCategoryNames, so a product's name suits its category. Both tables
// must be changed together.
constexpr std::array<std::array<const char *, 5>, 8> kProductNames = {{
    {"Classic Burger", "Cheese Burger", "Chicken Burger", "Veggie Burger", "Double Smash"},
    {"Margherita", "Pepperoni Pizza", "Four Cheese", "Garden Pizza", "Spicy Diavola"},
    {"Caesar Salad", "Greek Salad", "Quinoa Bowl", "Caprese", "Garden Salad"},
    {"Lemonade", "Iced Tea", "Cola", "Flat White", "Orange Juice"},
    {"Chocolate Brownie", "Cheesecake", "Apple Pie", "Ice Cream Sundae", "Panna Cotta"},
    {"Full Breakfast", "Pancake Stack", "Eggs Benedict", "Granola Bowl", "Avocado Toast"},
    {"Fries", "Onion Rings", "Garlic Bread", "Coleslaw", "Sweet Potato Fries"},
    {"Tomato Soup", "Minestrone", "Pumpkin Soup", "Chicken Noodle", "French Onion"},
}};

struct AttributeTemplate {
    const char *name;
    // makeLine compares this with "multiple"; any other text means one variant per line.
    const char *selectionType;
    std::array<const char *, 4> variants;
};

constexpr std::array<AttributeTemplate, 4> kAttributes = {{
    {"Size", "single", {"Small", "Medium", "Large", "Extra Large"}},
    {"Extras", "multiple", {"Cheese", "Bacon", "Avocado", "Egg"}},
    {"Sauce", "single", {"Ketchup", "Mayonnaise", "Barbecue", "Garlic"}},
    {"Toppings", "multiple", {"Olives", "Jalapenos", "Mushrooms", "Onions"}},
}};

/// "Name" for the first round of a list, "Name 2", "Name 3", … after it.
QString numbered(const char *name, int round) {
    // Category index 9 is entry 1 in round 1 and becomes "Pizza 2".
    const QString base = QString::fromUtf8(name);
    return round == 0 ? base : base + QLatin1Char(' ') + QString::number(round + 1);
}

// Derives every field from the index, without random numbers, so a product is the same on each
// run. `usedNames` carries over from one call to the next and must start empty for each catalogue.
Json makeProduct(int index, const SeedCounts &counts, QSet<QString> &usedNames) {
    const qint64 id = index + 1;
    const int categories = counts.categories;
    // Uses the same category arithmetic as the category list. With 8 categories, index 13 gives
    // row 5, entry 1: "Pancake Stack". Without categories the index itself walks the rows, and the
    // division below is kept from dividing by zero.
    const int group = (categories > 0 ? index % categories : index) % 8;
    const int pick = (index / qMax(categories, 1)) % 5;
    QString name = QString::fromUtf8(kProductNames[group][pick]);
    // With 8 categories the names repeat from index 40, which becomes "Classic Burger 41". The id
    // is unique, so the longer name is too.
    if (usedNames.contains(name))
        name += QLatin1Char(' ') + QString::number(id);
    usedNames.insert(name);

    Json product;
    product["id"] = id;
    product["name"] = text(name);
    product["description"] =
        text(name + QStringLiteral(", freshly made at ") + QString::fromUtf8(kBranchName) + QLatin1Char('.'));
    // The "-missing" name differs from what pictureFileName gives, which is how writePictures
    // knows to skip the product.
    product["image"] = text(id % 13 == 0 ? QStringLiteral("product-%1-missing.png").arg(id)
                                         : pictureFileName("product", id));
    // Prices go from 4.5 to 15.75 in steps of 0.75; index 1 gives 8.25. As 37 and 16 share no
    // factor, 16 products in a row get 16 different prices.
    product["price"] = catalogueNumber(4.5 + ((index * 37) % 16) * 0.75);
    // Covers the discount forms that makeLine must handle: percent, amount, none, and a value
    // without a type.
    switch (index % 4) {
    case 0:
        product["discount"] = catalogueNumber(index % 8 == 0 ? 10 : 15);
        product["discount_type"] = "percent";
        break;
    case 1:
        product["discount"] = catalogueNumber(0.5 * (1 + index % 3));
        product["discount_type"] = "amount";
        break;
    case 2:
        product["discount"] = catalogueNumber(0);
        product["discount_type"] = nullptr;
        break;
    default:
        product["discount"] = catalogueNumber(1);
        product["discount_type"] = nullptr;
        break;
    }
    constexpr std::array<int, 4> kTaxes = {5, 10, 0, 20};
    // The rate changes every four products, so each discount form above meets each tax rate within
    // 16 products.
    product["tax"] = catalogueNumber(kTaxes[std::size_t((index / 4) % 4)]);

    Json categoryIds = Json::array();
    if (categories > 0) {
        const int main = index % categories;
        categoryIds.push_back(main + 1);
        // Every fifth product is also in the next category, wrapping at the end: index 15 of 8
        // categories gets ids 8 and 1. With a single category the wrap would list the same id
        // twice.
        if (categories > 1 && index % 5 == 0)
            categoryIds.push_back((main + 1) % categories + 1);
    }
    product["category_ids"] = std::move(categoryIds);
    return product;
}

} // namespace

QString pictureFileName(const char *kind, qint64 id) {
    return QStringLiteral("%1-%2.png").arg(QLatin1String(kind)).arg(id);
}

// Ids count from 1 in insertion order. The default counts give 40 products, 20 of them with
// attributes, hence 40 attributes and 120 variants.
SeedCatalogue makeCatalogue(const SeedCounts &counts) {
    SeedCatalogue out;
    for (int i = 0; i < counts.categories; ++i) {
        const qint64 id = i + 1;
        Json category;
        category["id"] = id;
        category["name"] = text(numbered(kCategoryNames[std::size_t(i % 8)], i / 8));
        category["image"] = text(pictureFileName("category", id));
        // Every eighth category comes without an icon.
        category["icon"] = i % 8 == 7 ? Json() : text(pictureFileName("category", id));
        out.categories.push_back(std::move(category));
    }

    QSet<QString> usedNames;
    qint64 attributeId = 0;
    qint64 variantId = 0;
    for (int i = 0; i < counts.products; ++i) {
        out.products.push_back(makeProduct(i, counts, usedNames));
        // Products at odd indexes stay without attributes, so orders also contain plain lines.
        if (i % 2 != 0)
            continue;
        for (int a = 0; a < counts.attributesPerProduct; ++a) {
            const AttributeTemplate &kind = kAttributes[std::size_t(a % 4)];
            Json attribute;
            attribute["id"] = ++attributeId;
            attribute["product_id"] = i + 1;
            // Past the four templates the names start over with a number: the fifth attribute is
            // "Size 2".
            attribute["name"] = text(numbered(kind.name, a / 4));
            attribute["selection_type"] = kind.selectionType;
            out.attributes.push_back(std::move(attribute));
            for (int v = 0; v < counts.variantsPerAttribute; ++v) {
                Json variant;
                // Raised before its use below, where the id decides between text and number.
                // Variants point back to the attribute just added, so `attributeId` must not move
                // in this loop.
                variant["id"] = ++variantId;
                variant["product_attribute_id"] = attributeId;
                variant["variant"] = text(numbered(kind.variants[std::size_t(v % 4)], v / 4));
                // The first three variants cost 0.5, 1.25 and 2.
                const double price = 0.5 + 0.75 * v;
                // A few back-ends send the extra price as a numeric text.
                variant["additional_price"] =
                    variantId % 4 == 0 ? text(moneyText(price)) : catalogueNumber(price);
                out.variants.push_back(std::move(variant));
            }
        }
    }
    return out;
}

} // namespace brimvale::backend
