#pragma once

#include "data/model/order_upload.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace brimvale {

class DatabaseHelper;

/// The orders of one upload call.
struct UploadBatch {
    struct Entry {
        qint64 orderId = 0;
        QString key;
        /// A request carrying this order had been sent before this one.
        bool sentBefore = false;
    };
    std::vector<Entry> entries;
    /// {"orders": [...]}, in local-id order.
    nlohmann::ordered_json body;

    [[nodiscard]] bool isEmpty() const { return entries.empty(); }
};

/// Where the counter's orders stand with the back office.
struct UploadStatus {
    qint64 waiting = 0;  ///< unsent and not refused
    qint64 refused = 0;  ///< unsent, refused by the server
    QString firstRefusal; ///< the reason of the oldest refused order
    qint64 unreadable = 0; ///< unsent, held back here: a line of it cannot be read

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
    /// An order that somehow has no key gets one first.
    [[nodiscard]] QCoro::Task<UploadBatch> takeBatch(int limit, QString now);
    /// The request of `batch` never reached the server: its orders that had
    /// not been sent before count as unsent again.
    [[nodiscard]] QCoro::Task<void> notDelivered(UploadBatch batch);
    /// Records the server's answers for `batch`: stored orders become synced
    /// with their server ids, refused ones keep the reason and are no longer
    /// sent. Orders the answer did not mention stay as they are. Returns how
    /// many orders of the batch were answered.
    [[nodiscard]] QCoro::Task<int> record(UploadBatch batch, std::vector<UploadResult> results, QString now);

    [[nodiscard]] QCoro::Task<UploadStatus> status();
    /// Refused orders are sent again (with their own keys) at the next upload.
    [[nodiscard]] QCoro::Task<qint64> sendRefusedAgain();
    /// The upload record of one order; none when it has none.
    [[nodiscard]] QCoro::Task<std::optional<OrderUploadState>> stateOf(qint64 orderId);

private:
    DatabaseHelper &m_database;
};

} // namespace brimvale
