// Catalogue rows of the back-end store and their API objects.

#include "backend_store.h"

namespace brimvale::backend {

namespace {

// An absent member and a null one both come back as nullopt, which Statement::bind() turns into
// SQL NULL. A member with a value goes through qtext().
std::optional<QString> optText(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return qtext(*it);
}

// An integer in the JSON is accepted and widened, so 5 is stored as 5.0. A string or an object
// makes get() throw, so the row being built is not written.
std::optional<double> optReal(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return it->get<double>();
}

// SQLite reads a NULL column as 0.0 when asked for a double. Testing for NULL first keeps an unset
// price apart from a price of zero.
Json optNumber(const Statement &row, int column) {
    return row.isNull(column) ? Json(nullptr) : catalogueNumber(row.real(column));
}

} // namespace

// The id is required: at() throws before anything runs when it is missing. REPLACE swaps the whole
// row, so a category sent again without its icon loses the old icon instead of keeping it.
void BackendStore::insertCategory(const Json &category) {
    m_db.prepare("INSERT OR REPLACE INTO categories (id, name, image, icon) VALUES (?, ?, ?, ?)")
        .bind(1, category.at("id").get<qint64>())
        .bind(2, optText(category, "name"))
        .bind(3, optText(category, "image"))
        .bind(4, optText(category, "icon"))
        .run();
}

// The branch comes from the caller, not from the product's JSON, and it is the value products()
// later filters on.
void BackendStore::insertProduct(qint64 branchId, const Json &product) {
    // category_ids is flattened to JSON text in one column: [3,7] is bound as "[3,7]". An absent
    // member becomes "[]", while an explicit null becomes the text "null".
    m_db.prepare("INSERT OR REPLACE INTO products (id, branch_id, name, description, image, price, discount, "
                 "discount_type, tax, category_ids) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, product.at("id").get<qint64>())
        .bind(2, branchId)
        .bind(3, optText(product, "name"))
        .bind(4, optText(product, "description"))
        .bind(5, optText(product, "image"))
        .bind(6, optReal(product, "price"))
        .bind(7, optReal(product, "discount"))
        .bind(8, optText(product, "discount_type"))
        .bind(9, optReal(product, "tax"))
        .bind(10, QString::fromStdString(product.value("category_ids", Json::array()).dump()))
        .run();
}

// Both ids are required. The branch is not stored here: attributes() finds it through product_id,
// so an attribute shows up in a branch only if its product is stored there.
void BackendStore::insertAttribute(const Json &attribute) {
    m_db.prepare(
            "INSERT OR REPLACE INTO attributes (id, product_id, name, selection_type) VALUES (?, ?, ?, ?)")
        .bind(1, attribute.at("id").get<qint64>())
        .bind(2, attribute.at("product_id").get<qint64>())
        .bind(3, optText(attribute, "name"))
        .bind(4, optText(attribute, "selection_type"))
        .run();
}

// additional_price is bound as JSON text, so that a number 12.5 and a string "12.5" stay distinct.
// An absent price is bound as the text "null", not as SQL NULL.
void BackendStore::insertVariant(const Json &variant) {
    m_db.prepare("INSERT OR REPLACE INTO variants (id, product_attribute_id, variant, additional_price) "
                 "VALUES (?, ?, ?, ?)")
        .bind(1, variant.at("id").get<qint64>())
        .bind(2, variant.at("product_attribute_id").get<qint64>())
        .bind(3, optText(variant, "variant"))
        .bind(4, QString::fromStdString(variant.value("additional_price", Json()).dump()))
        .run();
}

// Categories belong to no branch, so the query has no filter and takes no argument.
Json BackendStore::categories() {
    Json out = Json::array();
    auto query = m_db.prepare("SELECT id, name, image, icon FROM categories ORDER BY id");
    while (query.step()) {
        Json category;
        category["id"] = query.integer(0);
        category["name"] = textOrNull(query.optText(1));
        category["image"] = textOrNull(query.optText(2));
        category["icon"] = textOrNull(query.optText(3));
        out.push_back(std::move(category));
    }
    return out;
}

Json BackendStore::products(qint64 branchId) {
    Json out = Json::array();
    auto query = m_db.prepare("SELECT id, name, description, image, price, discount, discount_type, tax, "
                              "category_ids FROM products WHERE branch_id = ? ORDER BY id");
    // The argument must be bound before the first step(): SQLite treats an unbound parameter as
    // NULL, and no row would match it.
    query.bind(1, branchId);
    while (query.step()) {
        Json product;
        product["id"] = query.integer(0);
        product["name"] = textOrNull(query.optText(1));
        product["description"] = textOrNull(query.optText(2));
        product["image"] = textOrNull(query.optText(3));
        product["price"] = optNumber(query, 4);
        product["discount"] = optNumber(query, 5);
        product["discount_type"] = textOrNull(query.optText(6));
        product["tax"] = optNumber(query, 7);
        // Reverses the dump() made in insertProduct(), so the caller gets a JSON array again and
        // not a string holding one.
        product["category_ids"] = parseOrNull(query.text(8).toUtf8());
        out.push_back(std::move(product));
    }
    return out;
}

Json BackendStore::attributes(qint64 branchId) {
    Json out = Json::array();
    // Both tables have id and name columns, so these are qualified; left bare, they would be
    // ambiguous and the statement would not compile. The inner join leaves out attributes whose
    // product is not stored.
    auto query =
        m_db.prepare("SELECT attributes.id, product_id, attributes.name, selection_type FROM attributes "
                     "JOIN products ON products.id = attributes.product_id WHERE products.branch_id = ? "
                     "ORDER BY attributes.id");
    query.bind(1, branchId);
    while (query.step()) {
        Json attribute;
        attribute["id"] = query.integer(0);
        attribute["product_id"] = query.integer(1);
        attribute["name"] = textOrNull(query.optText(2));
        attribute["selection_type"] = textOrNull(query.optText(3));
        out.push_back(std::move(attribute));
    }
    return out;
}

Json BackendStore::variants(qint64 branchId) {
    Json out = Json::array();
    // A variant knows just its attribute, so its branch is two joins away: variant to attribute to
    // product. If either link is missing, the variant is left out.
    auto query =
        m_db.prepare("SELECT variants.id, product_attribute_id, variant, additional_price FROM variants "
                     "JOIN attributes ON attributes.id = variants.product_attribute_id "
                     "JOIN products ON products.id = attributes.product_id WHERE products.branch_id = ? "
                     "ORDER BY variants.id");
    query.bind(1, branchId);
    while (query.step()) {
        Json variant;
        variant["id"] = query.integer(0);
        variant["product_attribute_id"] = query.integer(1);
        variant["variant"] = textOrNull(query.optText(2));
        // Column 3 holds the JSON text written by insertVariant(), so "12.5" comes back as a
        // number and "null" as a JSON null.
        variant["additional_price"] = parseOrNull(query.text(3).toUtf8());
        out.push_back(std::move(variant));
    }
    return out;
}

} // namespace brimvale::backend
