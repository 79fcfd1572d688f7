/*
 * Fills the store with generated rows and writes the pictures that belong to them. Catalogue and
 * orders are built in memory first; then one transaction covers the inserts and the picture files,
 * and is committed last. An exception on the way therefore leaves no rows behind, though files
 * already written stay. The account is set separately and replaces nothing in the catalogue.
 */
#include "seed_data.h"

#include "backend_store.h"
#include "picture_maker.h"

#include <QDir>

#include <stdexcept>

namespace brimvale::backend {

namespace {

constexpr int kPictureSize = 256;
constexpr int kThumbnailSize = 96;
constexpr int kCategoryPictureSize = 128;

// Turns the false result into an exception, which ends the seeding before its commit.
void writePicture(const QByteArray &png, const QString &path) {
    if (!writeFileBytes(png, path))
        throw std::runtime_error("cannot write the picture " + path.toStdString());
}

void writePictures(const SeedCatalogue &catalogue, const QString &storageRoot) {
    const QDir root(storageRoot);
    // Lives for one seeding run, so products and categories with the same look are encoded once
    // per size.
    PictureCache pictures;
    for (const Json &category : catalogue.categories) {
        const qint64 id = category.at("id").get<qint64>();
        // A null icon means that no file is written for this category.
        if (category.at("icon").is_null())
            continue;
        const QString file = qtext(category.at("icon"));
        writePicture(pictures.iconPng(id, qtext(category.at("name")), kCategoryPictureSize),
                     root.filePath(QStringLiteral("category/") + file));
    }
    for (const Json &product : catalogue.products) {
        const qint64 id = product.at("id").get<qint64>();
        const QString file = qtext(product.at("image"));
        if (file != pictureFileName("product", id))
            continue; // a product whose picture is missing on purpose
        const QString name = qtext(product.at("name"));
        writePicture(pictures.png(id, name, kPictureSize), root.filePath(QStringLiteral("product/") + file));
        // The thumbnail is drawn afresh at its own size, not scaled down; the size in the cache
        // key keeps the two apart.
        writePicture(pictures.png(id, name, kThumbnailSize),
                     root.filePath(QStringLiteral("product/thumbnail/") + file));
    }
}

} // namespace

void seedStore(BackendStore &store, const SeedCounts &counts, const QString &storageRoot,
               const QDateTime &now) {
    const SeedCatalogue catalogue = makeCatalogue(counts);
    // One list serves both tables, so bill and history order at the same position describe the
    // same order. The larger count makes sure neither loop below runs past the end.
    const std::vector<SeedOrder> orders =
        makeOrders(catalogue, qMax(counts.bills, counts.historyOrders), now.addSecs(-5 * 60));

    // Opened before the first insert; leaving the function without the commit rolls everything
    // back.
    Transaction transaction(store.db());
    store.putBranch(kBranchId, QString::fromUtf8(kBranchName));
    for (const Json &category : catalogue.categories)
        store.insertCategory(category);
    for (const Json &product : catalogue.products)
        store.insertProduct(kBranchId, product);
    for (const Json &attribute : catalogue.attributes)
        store.insertAttribute(attribute);
    for (const Json &variant : catalogue.variants)
        store.insertVariant(variant);
    for (int i = 0; i < counts.historyOrders; ++i)
        store.insertOrder(orders[std::size_t(i)].order, orders[std::size_t(i)].createdEpoch);
    for (int i = 0; i < counts.bills; ++i)
        store.insertBill(billOf(orders[std::size_t(i)].order), orders[std::size_t(i)].createdEpoch);
    for (const Json &reservation : makeReservations(counts.reservations, now)) {
        NewReservation row;
        row.customerName = qtext(reservation.at("customer_name"));
        row.customerContactPhone = qtext(reservation.at("customer_contact_phone"));
        row.reservationTime = qtext(reservation.at("reservation_time"));
        row.guestCount = reservation.at("guest_count").get<qint64>();
        // A null request leaves the field of the new row untouched, which keeps it distinct from
        // an empty text.
        if (!reservation.at("special_requests").is_null())
            row.specialRequests = qtext(reservation.at("special_requests"));
        row.posUser = reservation.at("pos_user").get<bool>();
        store.addReservation(row, qtext(reservation.at("status")));
    }
    // Comes before the commit, so that a picture that can't be written also undoes the rows.
    writePictures(catalogue, storageRoot);
    transaction.commit();
}

void applyDemoAccount(BackendStore &store, const DemoAccount &account) {
    UserRecord user;
    user.id = 1;
    user.firstName = QStringLiteral("Demo");
    user.lastName = QStringLiteral("Cashier");
    user.email = account.email;
    user.phone = QStringLiteral("+447700900001");
    user.branchId = kBranchId;
    // The hash gets a fresh salt, so repeated calls with the same password store different bytes.
    store.putUser(user, PasswordHash::create(account.password));
}

} // namespace brimvale::backend
