#pragma once

#include "data/model/order_upload.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

class DatabaseHelper;

/// The orders and voids of one upload call.
struct UploadBatch {
    struct Entry {
        qint64 orderId = 0; ///< the order, or the order a void voids
        QString key;
        /// A request carrying this order (or void) had been sent before this one.
        bool sentBefore = false;
    };
    std::vector<Entry> entries;
    /// The voids sent apart, each after its order.
    std::vector<Entry> voids;
    /// {"orders": [...]}, in local-id order, and "voids": [...] when the
    /// call carries any.
    nlohmann::ordered_json body;

    [[nodiscard]] bool isEmpty() const { return entries.empty() && voids.empty(); }
    /// The results a whole answer holds: one per order and per void.
    [[nodiscard]] size_t size() const { return entries.size() + voids.size(); }
};

/// Where the counter's orders stand with the back office.
struct UploadStatus {
    qint64 waiting = 0;  ///< unsent and not refused
    qint64 refused = 0;  ///< unsent, refused by the server
    QString firstRefusal; ///< the reason of the oldest refused order
    qint64 unreadable = 0; ///< unsent, held back here: a line of it cannot be read
    qint64 voidsWaiting = 0; ///< voids to send apart, unanswered and not refused

    friend bool operator==(const UploadStatus &, const UploadStatus &) = default;
};

/// How one order of this counter stands with the back office.
struct OrderUploadState {
    QString key;
    bool sent = false; ///< a request carrying it may have reached the server
    std::optional<qint64> serverOrderId;
    QString uploadedAt;
    QString refusedReason;
};

/// The upload records in the local file: the key each order is stored
/// under at the back-end, what was sent, what the back-end answered, and the
/// back-end's last word on whether it takes uploads at all. Every change is
/// one transaction, so a process killed at any point leaves each order
/// either unsent (and sent again with the same key) or marked synced.
class UploadLedger final {
public:
    /// The refusal an order is marked with when this till holds it back
    /// itself, because a line of it cannot be read.
    static constexpr const char *kUnreadableLine = "brimvale:unreadable_order_line";

    explicit UploadLedger(DatabaseHelper &database) : m_database(database) {}

    /// The capability the back-end last announced; none when it offers no upload.
    [[nodiscard]] QCoro::Task<std::optional<UploadCapability>> capability();
    /// Keeps `capability` (none forgets it).
    [[nodiscard]] QCoro::Task<void> rememberCapability(std::optional<UploadCapability> capability);

    /// Takes up to `limit` unsent, unrefused orders, oldest first, builds
    /// their upload body and marks them sent at `now`, in one transaction.
    /// An order that somehow has no key gets one first. With `voids` (the
    /// back-end takes them) it also takes up to `limit` unanswered voids
    /// whose sale is on the server or goes in this call. Without, a void
    /// made before its sale's first sending goes inside it (the payment's
    /// voided_at and void_reason), for good; other voids wait.
    [[nodiscard]] QCoro::Task<UploadBatch> takeBatch(int limit, QString now, bool voids = false);
    /// The request of `batch` never reached the server: its orders and voids
    /// that had not been sent before count as unsent again.
    [[nodiscard]] QCoro::Task<void> notDelivered(UploadBatch batch);
    /// Records the server's answers for `batch`: stored orders become synced
    /// with their server ids, refused ones keep the reason and are no longer
    /// sent; voids alike. Orders and voids the answer did not mention stay
    /// as they are. Returns how many of the batch were answered.
    [[nodiscard]] QCoro::Task<int> record(UploadBatch batch, std::vector<UploadResult> results, QString now);

    [[nodiscard]] QCoro::Task<UploadStatus> status();
    /// Refused orders and voids are sent again (with their own keys) at the next upload.
    [[nodiscard]] QCoro::Task<qint64> sendRefusedAgain();
    /// The upload record of one order; none when it has none.
    [[nodiscard]] QCoro::Task<std::optional<OrderUploadState>> stateOf(qint64 orderId);

private:
    DatabaseHelper &m_database;
};

} // namespace brimvale
