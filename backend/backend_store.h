#pragma once

#include "backend_json.h"
#include "password_hash.h"
#include "sqlite_db.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brimvale::backend {

/// A staff account of the back-end.
struct UserRecord {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    qint64 branchId = 0;
};

/// One page of a paged list and the size of the whole list.
struct PageRows {
    qint64 totalSize = 0;
    Json rows = Json::array();
};

/// A reservation as the add call accepted it.
struct NewReservation {
    QString customerName;
    QString customerContactPhone;
    QString reservationTime;
    qint64 guestCount = 0;
    std::optional<QString> specialRequests;
    bool posUser = true;
};

/// One order of an upload call, checked by the API. `order` is the object
/// as sent, with its lines' product ids made integers.
struct UploadedOrder {
    QString idempotencyKey;
    std::optional<qint64> userId;
    qint64 localId = 0;
    double orderAmount = 0;
    /// The sale was voided at the counter before it was sent (the
    /// payment's voided_at): no bill, and the order is marked voided.
    bool voided = false;
    Json order;
    QDateTime receivedAt;
};

/// One void of an upload call, checked by the API: it voids the order
/// uploaded under `orderKey`. `sent` is the object as sent.
struct UploadedVoid {
    QString idempotencyKey;
    QString orderKey;
    qint64 localId = 0;
    QString voidedAt;
    QString reason;
    Json sent;
    QDateTime receivedAt;
};

/// What became of one uploaded order (or void: the id of the order it voids).
struct UploadOutcome {
    /// The server order id: the new one, or the one of the key's first upload.
    qint64 orderId = 0;
    /// Set when the order was refused; nothing was stored then.
    std::optional<QString> refusal;
};

/// The back-end's SQLite store: accounts, bearer tokens, the branch, the
/// catalogue, orders, bills and reservations. Catalogue and order readers
/// return the objects in the form the API sends them.
class BackendStore final {
public:
    static constexpr auto kFileName = "brimvale-backend.sqlite";

    /// Opens or creates the store file; the schema is created when missing.
    explicit BackendStore(const QString &filePath);

    [[nodiscard]] SqliteDb &db() { return m_db; }
    /// True when no branch has been stored yet (a new or half-written store).
    [[nodiscard]] bool isEmpty();

    // Accounts and tokens.
    void putUser(const UserRecord &user, const PasswordHash &password);
    [[nodiscard]] std::optional<qint64> checkCredentials(const QString &email, const QString &password);
    /// A new random bearer token for `userId`; only its digest is stored.
    [[nodiscard]] QString issueToken(qint64 userId);
    [[nodiscard]] std::optional<qint64> userForToken(const QString &token);
    /// {"id","f_name","l_name","email","phone","branch_id","branch_name"}.
    [[nodiscard]] Json userInfo(qint64 userId);
    void setDeviceToken(qint64 userId, const std::optional<QString> &token);

    // Branches.
    void putBranch(qint64 id, const QString &name);
    [[nodiscard]] bool hasBranch(qint64 id);
    [[nodiscard]] QString mainBranchName();

    // Catalogue (store_catalogue.cpp).
    void insertCategory(const Json &category);
    void insertProduct(qint64 branchId, const Json &product);
    void insertAttribute(const Json &attribute);
    /// `variant`'s "additional_price" is kept as given: a number or a numeric text.
    void insertVariant(const Json &variant);
    [[nodiscard]] Json categories();
    [[nodiscard]] Json products(qint64 branchId);
    [[nodiscard]] Json attributes(qint64 branchId);
    [[nodiscard]] Json variants(qint64 branchId);

    // Orders, bills and reservations (store_orders.cpp).
    void insertOrder(const Json &order, qint64 createdEpoch);
    void insertBill(const Json &bill, qint64 createdEpoch);
    /// Page `page` (from 1) of `limit` bills, newest first.
    [[nodiscard]] PageRows bills(qint64 limit, qint64 page);
    /// Page `page` (from 1) of `limit` history orders with their lines, newest first.
    [[nodiscard]] PageRows historyOrders(qint64 limit, qint64 page);
    qint64 addReservation(const NewReservation &reservation, const QString &status);
    [[nodiscard]] Json reservations();
    [[nodiscard]] std::optional<QString> reservationStatus(qint64 id);
    void setReservationStatus(qint64 id, const QString &status);

    // Uploaded orders (store_uploads.cpp).
    /// Stores `order` with its lines and, unless voided, its bill, in one
    /// transaction; a key seen before is answered with its first order id.
    [[nodiscard]] UploadOutcome storeUploadedOrder(const UploadedOrder &order);
    /// [{"idempotency_key","order_id","local_id","order_amount","line_count","voided"}] by order id.
    [[nodiscard]] Json uploadedOrders();
    /// Stores a void once per key: the order uploaded under its order key
    /// (with the same local id) is marked voided and its bill withdrawn, in
    /// one transaction; a key seen before is answered with its order id.
    [[nodiscard]] UploadOutcome storeUploadedVoid(const UploadedVoid &voided);
    /// [{"idempotency_key","order_key","order_id","local_id","voided_at","reason"}] by key.
    [[nodiscard]] Json uploadedVoids();

private:
    void createSchema();

    SqliteDb m_db;
};

} // namespace brimvale::backend
