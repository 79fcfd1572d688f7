// The order upload: every order of a call is checked and stored on its own,
// once per idempotency key.

#include "api_routes.h"

#include "backend_store.h"

#include <QDateTime>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace brimvale::backend {

namespace {

// Counted in UTF-16 units on the untrimmed text; used for idempotency_key and order_key alike.
constexpr qsizetype kMaxKeyLength = 100;

/// The first problem found, as the sentence the result carries.
using Problem = std::optional<QString>;

/// "details.0.product_id" → "details.0.product id".
QString nameOf(const QString &prefix, const char *key) {
    return fieldLabel(prefix + QLatin1String(key));
}

Problem required(const QString &name) {
    return QStringLiteral("The %1 field is required.").arg(name);
}

Problem mustBe(const QString &name, const char *what) {
    return QStringLiteral("The %1 must be %2.").arg(name, QLatin1String(what));
}

/// The member `key` of `object` when it is there and not null.
const Json *present(const Json &object, const char *key) {
    // Missing and null count as the same. The result points into object, so object must stay alive
    // and unchanged while it is used.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool isInteger(const Json &value) {
    // A whole number above the qint64 range is held as unsigned and would turn negative in
    // get<qint64>(): 9223372036854775808 is refused here. A float such as 2.0 is not an integer by
    // this test.
    if (value.is_number_unsigned())
        return value.get<quint64>() <= quint64(std::numeric_limits<qint64>::max());
    return value.is_number_integer();
}

/// A product id: an integer, or a number or text that holds a whole one.
std::optional<qint64> wholeNumber(const Json &value) {
    if (isInteger(value))
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Below 1e15 a double holds every whole number exactly and the cast cannot overflow: 12.0
        // gives 12, 12.5 gives none.
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
            return qint64(number);
        return std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    // " 12 " gives 12, while "12.0" and "abc" fail.
    const qint64 number = qtext(value).trimmed().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

/// Members that may be left out or null, and are texts otherwise.
Problem optionalTexts(const Json &object, const QString &prefix, std::initializer_list<const char *> keys) {
    for (const char *key : keys)
        if (const Json *value = present(object, key); value && !value->is_string())
            return mustBe(nameOf(prefix, key), "a string");
    return std::nullopt;
}

/// Members that may be left out or null, and are numbers otherwise.
Problem optionalNumbers(const Json &object, const QString &prefix, std::initializer_list<const char *> keys) {
    for (const char *key : keys)
        if (const Json *value = present(object, key); value && !value->is_number())
            return mustBe(nameOf(prefix, key), "a number");
    return std::nullopt;
}

Problem checkLine(const Json &line, std::size_t index) {
    // Lines are numbered from 0: the second one's quantity is named "details.1.quantity".
    const QString prefix = QStringLiteral("details.%1.").arg(index);
    if (!line.is_object())
        return mustBe(QStringLiteral("details.%1").arg(index), "an object");
    const Json *productId = present(line, "product_id");
    if (!productId)
        return required(nameOf(prefix, "product_id"));
    // Only tested here; readOrder later writes the converted number into its copy of the order.
    if (!wholeNumber(*productId))
        return mustBe(nameOf(prefix, "product_id"), "an integer");
    const Json *quantity = present(line, "quantity");
    if (!quantity)
        return required(nameOf(prefix, "quantity"));
    // Stricter than the product id: "2" and 2.0 are refused.
    if (!isInteger(*quantity))
        return mustBe(nameOf(prefix, "quantity"), "an integer");
    if (quantity->get<qint64>() < 1)
        return QStringLiteral("The %1 must be at least 1.").arg(nameOf(prefix, "quantity"));
    if (auto problem = optionalNumbers(line, prefix, {"discount_on_product", "tax_amount"}))
        return problem;
    // What the array holds is not checked.
    if (const Json *variants = present(line, "variants"); variants && !variants->is_array())
        return mustBe(nameOf(prefix, "variants"), "an array");
    return optionalTexts(line, prefix, {"variants_price"});
}

Problem checkPayment(const Json &payment) {
    const QString prefix = QStringLiteral("payment.");
    if (!payment.is_object())
        return mustBe(QStringLiteral("payment"), "an object");
    if (auto problem = optionalTexts(payment, prefix, {"method", "created_at"}))
        return problem;
    if (auto problem = optionalNumbers(payment, prefix, {"tendered", "change_due"}))
        return problem;
    if (const Json *receipt = present(payment, "receipt_number"); receipt && !isInteger(*receipt))
        return mustBe(nameOf(prefix, "receipt_number"), "an integer");
    // voided_at is more than data: readOrder marks the order as voided when it is there.
    return optionalTexts(payment, prefix, {"voided_at", "void_reason"});
}

/// Checks one order of the call; fills `out` when it can be stored.
Problem readOrder(const Json &sent, UploadedOrder &out) {
    // Checks run one by one and the first problem ends them, so a refusal names a single problem
    // even when the order has several.
    const QString top;
    if (!sent.is_object())
        return mustBe(QStringLiteral("order"), "a JSON object");
    const Json *key = present(sent, "idempotency_key");
    if (key && !key->is_string())
        return mustBe(nameOf(top, "idempotency_key"), "a string");
    if (!key || qtext(*key).trimmed().isEmpty())
        return required(nameOf(top, "idempotency_key"));
    if (qtext(*key).size() > kMaxKeyLength)
        return QStringLiteral("The idempotency key must not be greater than %1 characters.")
            .arg(kMaxKeyLength);
    const Json *localId = present(sent, "local_id");
    if (!localId)
        return required(nameOf(top, "local_id"));
    if (!isInteger(*localId))
        return mustBe(nameOf(top, "local_id"), "an integer");
    const Json *amount = present(sent, "order_amount");
    if (!amount)
        return required(nameOf(top, "order_amount"));
    if (!amount->is_number())
        return mustBe(nameOf(top, "order_amount"), "a number");
    if (amount->get<double>() < 0)
        return QStringLiteral("The order amount must be at least 0.");
    if (auto problem = optionalTexts(sent, top, {"total_tax_amount", "customer_name", "customer_phone"}))
        return problem;
    if (auto problem = optionalNumbers(sent, top, {"total_variant_amount"}))
        return problem;
    if (auto problem = optionalTexts(sent, top, {"order_date"}))
        return problem;
    const Json *details = present(sent, "details");
    if (!details)
        return required(nameOf(top, "details"));
    if (!details->is_array())
        return mustBe(nameOf(top, "details"), "an array");
    if (details->empty())
        return QStringLiteral("The details must have at least one line.");
    for (std::size_t i = 0; i < details->size(); ++i)
        if (auto problem = checkLine(details->at(i), i))
            return problem;
    // Left out or null means no payment, which leaves voided false below.
    const Json *payment = present(sent, "payment");
    if (payment)
        if (auto problem = checkPayment(*payment))
            return problem;

    // Filled only after the last check, so a refused order leaves out untouched and the pointers
    // used here are known to be set.
    out.idempotencyKey = qtext(*key);
    out.localId = localId->get<qint64>();
    out.orderAmount = amount->get<double>();
    out.voided = payment && present(*payment, "voided_at");
    // The whole order is copied, members this code does not check included; only the copy is
    // changed.
    out.order = sent;
    // Makes each product_id a plain integer: "12" and 12.0 both become 12. The dereference holds
    // because checkLine accepted every line.
    for (Json &line : out.order.at("details"))
        line["product_id"] = *wholeNumber(line.at("product_id"));
    return std::nullopt;
}

/// A required text member: its problem when it is missing, blank or no text.
Problem requiredText(const Json &object, const char *key) {
    // Unlike the requiredText of api_routes.h, which adds to a list of errors, this one returns
    // the problem and leaves the caller to read the value.
    const Json *value = present(object, key);
    if (value && !value->is_string())
        return mustBe(nameOf({}, key), "a string");
    if (!value || qtext(*value).trimmed().isEmpty())
        return required(nameOf({}, key));
    return std::nullopt;
}

/// Checks one void of the call; fills `out` when it can be stored.
Problem readVoid(const Json &sent, UploadedVoid &out) {
    if (!sent.is_object())
        return mustBe(QStringLiteral("void"), "a JSON object");
    // Both keys are present as texts once requiredText passes, so the at() calls after it cannot
    // throw for a missing member.
    for (const char *key : {"idempotency_key", "order_key"}) {
        if (auto problem = requiredText(sent, key))
            return problem;
        if (qtext(sent.at(key)).size() > kMaxKeyLength)
            return QStringLiteral("The %1 must not be greater than %2 characters.")
                .arg(nameOf({}, key))
                .arg(kMaxKeyLength);
    }
    const Json *localId = present(sent, "local_id");
    if (!localId)
        return required(nameOf({}, "local_id"));
    if (!isInteger(*localId))
        return mustBe(nameOf({}, "local_id"), "an integer");
    // Any text that is not blank will do for voided_at: its form as a date is not checked.
    for (const char *key : {"voided_at", "reason"})
        if (auto problem = requiredText(sent, key))
            return problem;
    out.idempotencyKey = qtext(sent.at("idempotency_key"));
    out.orderKey = qtext(sent.at("order_key"));
    out.localId = localId->get<qint64>();
    out.voidedAt = qtext(sent.at("voided_at"));
    out.reason = qtext(sent.at("reason"));
    out.sent = sent;
    return std::nullopt;
}

/// The key a result repeats: the one sent when it is a text.
Json keyOf(const Json &sent) {
    // Works on input of any kind, even an item that is no object. A key that is not a text comes
    // back as null, and the caller then has only the position in results to go by.
    const Json *key = sent.is_object() ? present(sent, "idempotency_key") : nullptr;
    return key && key->is_string() ? *key : Json(nullptr);
}

} // namespace

// Works in two stages. Problems with the call as a whole answer 422 before anything is stored;
// after that each order and void gets its own entry in results, in the order sent, orders first.
HttpReply ApiRoutes::uploadOrders(const Call &call) {
    const Json body = parseOrNull(call.request.body());
    if (!body.is_object())
        return HttpReply::error(422, QStringLiteral("body"),
                                QStringLiteral("The upload must be a JSON object."));
    const QString key = QStringLiteral("orders");
    const Json *orders = present(body, "orders");
    // Required even for a call that brings only voids, which has to send an empty array.
    if (!orders)
        return HttpReply::error(422, key, QStringLiteral("The orders field is required."));
    if (!orders->is_array())
        return HttpReply::error(422, key, QStringLiteral("The orders must be an array."));
    // Orders and voids are capped apart, so one call can carry 50 of each; 51 orders refuse the
    // whole call.
    if (qint64(orders->size()) > kMaxUploadBatch)
        return HttpReply::error(
            422, key, QStringLiteral("The orders must not have more than %1 items.").arg(kMaxUploadBatch));
    // Voids of their own, only where they are offered; after the orders, so
    // a sale and its void can come in one call.
    const QString voidsKey = QStringLiteral("voids");
    // Tested apart from present() because an explicit null counts as sent: it is counted, and
    // refused where voids are not offered. Where they are, null means no voids.
    const bool hasVoids = body.contains("voids");
    if (hasVoids)
        ++m_state.uploadsWithVoids;
    const Json *voids = present(body, "voids");
    if (hasVoids && !m_state.uploadVoids)
        return HttpReply::error(422, voidsKey,
                                QStringLiteral("The voids field is not taken by this server."));
    if (voids && !voids->is_array())
        return HttpReply::error(422, voidsKey, QStringLiteral("The voids must be an array."));
    if (voids && qint64(voids->size()) > kMaxUploadBatch)
        return HttpReply::error(
            422, voidsKey,
            QStringLiteral("The voids must not have more than %1 items.").arg(kMaxUploadBatch));

    // Taken once, so every item of the call carries the same time.
    const QDateTime receivedAt = QDateTime::currentDateTime();
    Json results = Json::array();
    for (const Json &sent : *orders) {
        Json result;
        // Set before the check so that a refused item carries its key too.
        result["idempotency_key"] = keyOf(sent);
        UploadedOrder order;
        Problem problem = readOrder(sent, order);
        if (!problem) {
            order.userId = call.userId;
            order.receivedAt = receivedAt;
            const UploadOutcome outcome = m_store.storeUploadedOrder(order);
            // A refusal by the store is folded into problem, so the same branch below words it;
            // that is why the second test is not an else.
            problem = outcome.refusal;
            if (!problem) {
                result["status"] = "stored";
                result["order_id"] = outcome.orderId;
            }
        }
        if (problem) {
            result["status"] = "refused";
            result["reason"] = text(*problem);
        }
        results.push_back(std::move(result));
    }
    // The conditional yields a temporary copy of the voids, or an empty array, and the loop keeps
    // it alive until it ends.
    for (const Json &sent : voids ? *voids : Json::array()) {
        Json result;
        result["idempotency_key"] = keyOf(sent);
        UploadedVoid voided;
        Problem problem = readVoid(sent, voided);
        if (!problem) {
            // No user id is set here, unlike for an order.
            voided.receivedAt = receivedAt;
            const UploadOutcome outcome = m_store.storeUploadedVoid(voided);
            problem = outcome.refusal;
            if (!problem) {
                result["status"] = "stored";
                result["order_id"] = outcome.orderId;
            }
        }
        if (problem) {
            result["status"] = "refused";
            result["reason"] = text(*problem);
        }
        results.push_back(std::move(result));
    }
    // The status is 200 even when every item was refused; a caller has to read each entry's
    // status.
    return HttpReply::json(200, Json{{"results", std::move(results)}});
}

} // namespace brimvale::backend
