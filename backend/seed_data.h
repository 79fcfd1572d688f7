#pragma once

#include "backend_json.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace brimvale::backend {

class BackendStore;

/// How much the seeding generates.
struct SeedCounts {
    int products = 40;
    int categories = 8;
    /// Attributes of each product that has some (every other product).
    int attributesPerProduct = 2;
    int variantsPerAttribute = 3;
    int bills = 120;
    int historyOrders = 120;
    int reservations = 12;

    friend bool operator==(const SeedCounts &, const SeedCounts &) = default;
};

/// The demonstration account the configuration announces.
struct DemoAccount {
    QString email = QStringLiteral("demo@brimvale.test");
    QString password = QStringLiteral("brimvale-demo");
};

/// The single branch of the seeded data.
inline constexpr qint64 kBranchId = 1;
inline constexpr auto kBranchName = "Brimvale Riverside";

/// The branch catalogue in the API's object forms.
struct SeedCatalogue {
    std::vector<Json> categories;
    std::vector<Json> products;
    std::vector<Json> attributes;
    std::vector<Json> variants;
};

/// One generated order (history form, with lines) and its creation time.
struct SeedOrder {
    Json order;
    qint64 createdEpoch = 0;
};

/// The same counts always give the same catalogue. Every 13th product names
/// a picture file that is never written.
[[nodiscard]] SeedCatalogue makeCatalogue(const SeedCounts &counts);

/// Orders 1..count, the highest id the newest, the newest a few minutes
/// before `now`; lines priced from `catalogue` as the counter prices them.
[[nodiscard]] std::vector<SeedOrder> makeOrders(const SeedCatalogue &catalogue, int count,
                                                const QDateTime &now);

/// The "created_at" text of order `orderId` made at `when`: most in UTC
/// with a "Z", every third as local time without a zone designator.
[[nodiscard]] QString createdAtText(const QDateTime &when, qint64 orderId);

/// The bill row of an order.
[[nodiscard]] Json billOf(const Json &order);

/// Reservations spread around `now`'s day, in several statuses.
[[nodiscard]] std::vector<Json> makeReservations(int count, const QDateTime &now);

/// File name of a product or category picture that the seeding writes.
[[nodiscard]] QString pictureFileName(const char *kind, qint64 id);

/// Fills an empty store with the branch, the catalogue, orders, bills and
/// reservations, and writes the pictures under `storageRoot`. Throws
/// StoreError, or std::runtime_error when a picture cannot be written.
void seedStore(BackendStore &store, const SeedCounts &counts, const QString &storageRoot,
               const QDateTime &now);

/// Makes the demo account (user 1 of the branch) match `account`.
void applyDemoAccount(BackendStore &store, const DemoAccount &account);

} // namespace brimvale::backend
