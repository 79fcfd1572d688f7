// The record-shaped operations of DatabaseHelper: catalogue rows, the stored
// configuration and the order writer.
#include "database_helper.h"

#include "data/model/attribute_model.h"
#include "data/model/cart_model.h"
#include "data/model/category_model.h"
#include "data/model/config_model.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "data/model/product_model.h"
#include "data/model/record_error.h"
#include "helper/price_converter.h"
#include "sql/database_thread.h"

#include <QUuid>

#include <cmath>
#include <stdexcept>

namespace brimvale {

namespace {

using Kind = DatabaseJob::Kind;

// An absent value becomes JSON null, while a present but empty string stays "", so the two remain
// distinct in the arguments.
nlohmann::ordered_json text(const std::optional<QString> &value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
}

template <typename T> nlohmann::ordered_json orNull(const std::optional<T> &value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

constexpr const char *kDeleteConfig = "DELETE FROM config";
// insertConfig lists its arguments in this column order.
constexpr const char *kInsertConfig =
    "INSERT OR REPLACE INTO config (app_version, has_update, subscription_done, "
    "branch_name, base_urls) VALUES (?, ?, ?, ?, ?)";
constexpr const char *kInsertOrder =
    "INSERT OR REPLACE INTO orders (order_amount, total_tax_amount, customer_name, "
    "customer_phone, total_variant_amount, order_date, is_synced) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)";
constexpr const char *kInsertOrderLine =
    "INSERT INTO order_details (product_id, order_id, discount_on_product, "
    "quantity, tax_amount, variants, variants_price, product_details) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// Zero-based position of order_id among the arguments of kInsertOrderLine: product_id is 0,
// order_id is 1. It must move with the column list.
constexpr size_t kLineOrderIdArg = 1;
// Creates the counter at 1 on first use and adds 1 on each later one, so the first payment gets
// receipt 1 and the next gets 2. The number is read back with kReceiptNumber afterwards.
constexpr const char *kNextReceiptNumber =
    "INSERT INTO till_counters (name, value) VALUES ('receipt', 1) "
    "ON CONFLICT(name) DO UPDATE SET value = value + 1";
constexpr const char *kReceiptNumber = "SELECT value FROM till_counters WHERE name = 'receipt'";
constexpr const char *kInsertPayment =
    "INSERT INTO order_payments (order_id, method, tendered, change_due, receipt_number, created_at) "
    "VALUES (?, ?, ?, ?, ?, ?)";
// A note of the order (line id 0) or of one of its lines.
constexpr const char *kInsertNote = "INSERT INTO order_notes (order_id, order_detail_id, note) VALUES (?, ?, ?)";
// The key the back-end will store the order under, made with the order.
constexpr const char *kInsertUploadKey = "INSERT INTO order_uploads (order_id, idempotency_key) VALUES (?, ?)";

} // namespace

QCoro::Task<qint64> DatabaseHelper::insertProduct(ProductModel product) {
    // The keys of the record's JSON become column names, so a key without a matching column makes
    // the insert fail. The last argument turns the insert into a replace, so storing a record
    // again under the same key overwrites its row.
    co_return co_await insertRow("products", product.toJson(), true);
}

QCoro::Task<qint64> DatabaseHelper::insertCategory(CategoryModel category) {
    co_return co_await insertRow("categories", category.toJson(), true);
}

QCoro::Task<qint64> DatabaseHelper::insertAttribute(Attribute attribute) {
    co_return co_await insertRow("attributes", attribute.toJson(), true);
}

QCoro::Task<qint64> DatabaseHelper::insertVariant(Variant variant) {
    co_return co_await insertRow("variants", variant.toJson(), true);
}

QCoro::Task<qint64> DatabaseHelper::insertConfig(ConfigModel config) {
    // Absent fields are passed as null. The base URLs are nested JSON, so they are dumped into one
    // text value, which getConfig parses again.
    SqlArgs args{text(config.appVersion), text(config.hasUpdate), text(config.subscriptionDone),
                 text(config.branchName),
                 config.baseUrls ? nlohmann::ordered_json(config.baseUrls->toJson().dump())
                                 : nlohmann::ordered_json()};
    DatabaseCall<qint64> call(*m_thread, Kind::WriteTransaction,
                              [args = std::move(args)](SqliteConnection &db) {
                                  // The DELETE has no condition and clears the table, which keeps
                                  // it at one row whatever its key is. Both statements share a
                                  // transaction, so a failed insert leaves the former
                                  // configuration in place.
                                  db.execute(kDeleteConfig);
                                  return db.insert(kInsertConfig, args);
                              });
    co_return co_await std::move(call);
}

QCoro::Task<std::optional<ConfigModel>> DatabaseHelper::getConfig() {
    const std::vector<SqlRow> rows = co_await select("SELECT * FROM config");
    if (rows.empty())
        co_return std::nullopt;
    const SqlRow &row = rows.front();
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Only these columns are passed on, and a missing one becomes null. base_urls is left to the
    // code below because it is stored as text but must reach fromJson as parsed JSON.
    for (const char *key : {"app_version", "has_update", "subscription_done", "branch_name"})
        json[key] = row.value(key, nlohmann::ordered_json());
    const nlohmann::ordered_json baseUrls = row.value("base_urls", nlohmann::ordered_json());
    // A stored text such as {"a": "b"} becomes an object here; a value that is not text, such as
    // null, is passed on as it is.
    if (baseUrls.is_string()) {
        try {
            json["base_urls"] = nlohmann::ordered_json::parse(baseUrls.get<std::string>());
        } catch (const nlohmann::json::exception &) { // not JSON, or a number beyond a double
            // Turns the parser's exception into the RecordError that callers expect for a stored
            // value that does not read as its record.
            throw RecordError("ConfigModel", "base_urls", "is not JSON text");
        }
    } else {
        json["base_urls"] = baseUrls;
    }
    co_return ConfigModel::fromJson(json);
}

QCoro::Task<qint64> DatabaseHelper::insertOrder(OrderModel order, std::vector<CartModel> lines, QString orderNote) {
    // An empty optional tells insertOrderWith to write no payment row and to leave the receipt
    // counter alone.
    std::optional<OrderPayment> none;
    co_return co_await insertOrderWith(std::move(order), std::move(lines), std::move(none), std::move(orderNote));
}

QCoro::Task<qint64> DatabaseHelper::insertOrder(OrderModel order, std::vector<CartModel> lines,
                                                OrderPayment payment, QString orderNote) {
    std::optional<OrderPayment> paid = std::move(payment);
    co_return co_await insertOrderWith(std::move(order), std::move(lines), std::move(paid), std::move(orderNote));
}

QCoro::Task<qint64> DatabaseHelper::insertOrderWith(OrderModel order, std::vector<CartModel> lines,
                                                    std::optional<OrderPayment> payment, QString orderNote) {
    // isfinite is needed beside the comparison because NaN < 0 is false. An amount of exactly 0 is
    // accepted. The check comes before any job is queued, so a refused order writes nothing.
    if (!std::isfinite(order.orderAmount) || order.orderAmount < 0)
        throw std::invalid_argument("an order's amount cannot be below 0");
    SqlArgs orderArgs{order.orderAmount,
                      text(order.totalTaxAmount),
                      text(order.customerName),
                      text(order.customerPhone),
                      orNull(order.totalVariantAmount),
                      text(order.orderDate),
                      order.isSynced};
    std::vector<SqlArgs> lineArgs;
    lineArgs.reserve(lines.size());
    // The trimmed note of each line, in line order (empty: none).
    std::vector<std::string> lineNotes;
    lineNotes.reserve(lines.size());
    for (const CartModel &line : lines) {
        // The values follow the columns of kInsertOrderLine. The nullptr holds the place of the
        // order id, which exists only once the order row is inserted. The product is stored whole
        // as JSON text, so the line keeps its details as they were at the sale.
        lineArgs.push_back(SqlArgs{line.productId.toStdString(), nullptr, storedUnitDiscount(line.product),
                                   line.quantity, line.taxAmount, selectionToJson(line.variants).dump(),
                                   line.variantsPrice.toStdString(), line.product.toJson().dump()});
        // Exactly one entry is added per line, even when the note is empty, so that lineNotes[i]
        // always belongs to lineArgs[i].
        lineNotes.push_back(line.note.trimmed().toStdString());
    }
    const std::string note = orderNote.trimmed().toStdString();
    std::optional<SqlArgs> paymentArgs;
    if (payment) {
        // The two nullptr values, at positions 0 and 4, hold the places of the order id and the
        // receipt number. Both are filled in inside the transaction, so these positions must match
        // the columns of kInsertPayment.
        paymentArgs = SqlArgs{nullptr, text(payment->method), orNull(payment->tendered), orNull(payment->changeDue),
                              nullptr, text(payment->createdAt)};
    }
    // Made once, before queuing, and stored in the same transaction as the order, so a stored
    // order has its upload key from the start.
    const std::string uploadKey = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    DatabaseCall<qint64> call(*m_thread, Kind::WriteTransaction,
                              [orderArgs = std::move(orderArgs), lineArgs = std::move(lineArgs),
                               lineNotes = std::move(lineNotes), note, paymentArgs = std::move(paymentArgs),
                               uploadKey](SqliteConnection &db) mutable {
                                  // The order row goes first because its new id is needed by the
                                  // upload key, the notes, the lines and the payment. An exception
                                  // from any later statement undoes this row as well.
                                  const qint64 orderId = db.insert(kInsertOrder, orderArgs);
                                  db.insert(kInsertUploadKey, SqlArgs{orderId, uploadKey});
                                  if (!note.empty())
                                      db.insert(kInsertNote, SqlArgs{orderId, 0, note});
                                  for (size_t i = 0; i < lineArgs.size(); ++i) {
                                      // The job fills in its captured arguments, which is why the
                                      // lambda is mutable.
                                      lineArgs[i][kLineOrderIdArg] = orderId;
                                      // Lines are inserted one by one in cart order, and each
                                      // returned id ties the line's note to its row. With line ids
                                      // 41 and 42 and a note on the second line only, the one note
                                      // row carries 42.
                                      const qint64 lineId = db.insert(kInsertOrderLine, lineArgs[i]);
                                      if (!lineNotes[i].empty())
                                          db.insert(kInsertNote, SqlArgs{orderId, lineId, lineNotes[i]});
                                  }
                                  if (paymentArgs) {
                                      // The counter is raised and then read within this
                                      // transaction, so no other queued job can take the same
                                      // number. If the order fails afterwards, the increase is
                                      // undone too and the number is used by the next paid order.
                                      db.execute(kNextReceiptNumber);
                                      (*paymentArgs)[0] = orderId;
                                      (*paymentArgs)[4] = db.select(kReceiptNumber).front()["value"];
                                      db.insert(kInsertPayment, *paymentArgs);
                                  }
                                  return orderId;
                              });
    co_return co_await std::move(call);
}

} // namespace brimvale
