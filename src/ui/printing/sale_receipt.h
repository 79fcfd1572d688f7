#pragma once

#include "data/model/cart_snapshot.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "roll_document.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace brimvale {

/// One counter sale as its receipt tells it.
struct SaleRecord {
    QString branchName;
    OrderModel order;
    std::vector<OrderDetailsModel> lines;
    std::optional<OrderPayment> payment;
    /// The order's note and its lines' (by line id).
    OrderNotes notes = {};
};

/// The itemised receipt of a counter sale on the receipt roll: the branch,
/// the receipt number, the local date and time, every line with its
/// quantity, options and their extras, its note, and the line amount, the
/// order's note, the items price,
/// extras, discount and tax, the total in bold, how it was paid (tendered
/// and change for cash), and the customer when one was given. A reprint is
/// marked "Copy"; a voided sale is marked "VOID" with the reason.
class SaleReceipt {
public:
    explicit SaleReceipt(const SaleRecord &sale, bool copy = false, std::optional<QByteArray> logo = std::nullopt);

    [[nodiscard]] const RollDocument &document() const { return m_document; }
    [[nodiscard]] QByteArray pdf() const { return m_document.pdf(QStringLiteral("Receipt")); }

    /// "000042": the receipt number as printed; the order id ("#17") when
    /// the sale has none.
    [[nodiscard]] static QString numberText(const SaleRecord &sale);
    /// The local date and time of the sale in the counter's language, "16 Dec 2026, 02:05 PM".
    [[nodiscard]] static QString dateText(const OrderModel &order);

private:
    RollDocument m_document;
};

} // namespace brimvale
