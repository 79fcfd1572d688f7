/*
 * Builds the receipt of one sale in the constructor, from the logo down to the closing thanks;
 * afterwards the finished roll is only read. While the sale's lines are printed, their prices and
 * discounts are summed for the totals block, so the lines have to come first. Extras, tax and the
 * total are taken from the order itself and are not worked out from the lines. Optional fields
 * that are missing either fall back to a default or leave their row out.
 */
#include "sale_receipt.h"

#include "helper/date_converter.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"

#include <QDateTime>
#include <QImage>

namespace brimvale {

namespace {

constexpr double kLogoWidth = 100;
constexpr double kText = 12;
constexpr double kSmall = 11;

QString money(double amount) { return PriceConverter::convertPrice(amount); }

// Anything but a JSON string, null included, gives an empty text instead of an exception from the
// JSON library.
QString textOf(const nlohmann::ordered_json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return {};
}

// Amounts may be stored as a number or as text, so 0.5 and "0.5" are both accepted; other kinds,
// null included, count as 0.
double numberOf(const nlohmann::ordered_json &value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return readNumber(QString::fromStdString(value.get<std::string>()));
    return 0;
}

// Prints one small row per chosen option under its sale line. Entries of an unexpected shape are
// skipped one by one, so the rest of the options still print.
void addOptions(RollDocument &roll, const OrderDetailsModel &line) {
    if (!line.variants || !line.variants->is_array())
        return;
    const double quantity = double(line.quantity.value_or(1));
    for (const auto &entry : *line.variants) {
        // value() throws on anything but an object, so the kind is checked before a key is looked
        // up; the same holds for each variant below.
        if (!entry.is_object())
            continue;
        const QString attribute = textOf(entry.value("attribute_name", nlohmann::ordered_json()));
        const auto chosen = entry.value("selected_variants", nlohmann::ordered_json::array());
        if (!chosen.is_array())
            continue;
        for (const auto &variant : chosen) {
            if (!variant.is_object())
                continue;
            const QString name = textOf(variant.value("variant", nlohmann::ordered_json()));
            // The extra is charged per piece: 0.50 on a line of 3 prints "+" and 1.50. An extra of
            // 0 or less leaves the value empty, and the label then has nearly the whole width.
            const double extra = numberOf(variant.value("additional_price", nlohmann::ordered_json())) * quantity;
            const QString label = attribute.isEmpty() ? name : attribute + QStringLiteral(": ") + name;
            roll.addRow(label, extra > 0 ? QStringLiteral("+") + money(extra) : QString(), kSmall, false, false, 14);
        }
    }
}

} // namespace

// Falls back from the receipt number to the order id, and to an empty text when the order has no
// id either.
QString SaleReceipt::numberText(const SaleRecord &sale) {
    if (sale.payment && sale.payment->receiptNumber)
        return sale.payment->receiptNumberText();
    return sale.order.id ? QStringLiteral("#%1").arg(*sale.order.id) : QString();
}

QString SaleReceipt::dateText(const OrderModel &order) {
    // The stored text carries no time zone and is read as local time. Text in another format is
    // returned unchanged, and a missing date gives an empty text.
    const QDateTime at = QDateTime::fromString(order.orderDate.value_or(QString()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        return order.orderDate.value_or(QString());
    return DateConverter::show(at, DateConverter::Shown::DayAndTime);
}

SaleReceipt::SaleReceipt(const SaleRecord &sale, bool copy, std::optional<QByteArray> logo) {
    RollDocument &roll = m_document;
    if (logo) {
        QImage image;
        // Logo bytes that cannot be decoded are passed over, and the receipt prints without a
        // logo.
        if (image.loadFromData(*logo))
            roll.addImage(image, kLogoWidth);
    }
    roll.addGap(8);
    if (!sale.branchName.isEmpty())
        roll.addText(sale.branchName, 16, true, RollDocument::Align::Centre);
    roll.addText(getTranslated(QStringLiteral("receipt_heading")), 14, false, RollDocument::Align::Centre);
    const bool voided = sale.payment && sale.payment->isVoided();
    if (voided)
        roll.addText(getTranslated(QStringLiteral("receipt_void")), 22, true, RollDocument::Align::Centre);
    if (copy)
        roll.addText(getTranslated(QStringLiteral("receipt_copy")), 14, true, RollDocument::Align::Centre);
    roll.addRule();

    roll.addRow(getTranslated(QStringLiteral("receipt_number")), numberText(sale), kText, true);
    // The receipt number names the sale at this till; the file's own row id
    // is printed only for a sale from before receipt numbers (numberText
    // then gives "#17" under the same heading).
    roll.addRow(getTranslated(QStringLiteral("receipt_date")), dateText(sale.order), kText, true);
    if (const QString name = sale.order.customerName.value_or(QString()); !name.isEmpty())
        roll.addText(getTranslated(QStringLiteral("receipt_customer")).arg(name), kText); // a long name wraps
    if (const QString phone = sale.order.customerPhone.value_or(QString()); !phone.isEmpty())
        roll.addRow(getTranslated(QStringLiteral("receipt_phone")), phone, kText, true);
    roll.addRule();

    double itemsPrice = 0;
    double discount = 0;
    for (const OrderDetailsModel &line : sale.lines) {
        const qint64 quantity = line.quantity.value_or(1);
        // A line without product details still prints, with price 0 and the general item caption
        // for a name.
        const ProductModel product = line.productDetails.value_or(ProductModel{});
        const double price = product.price.value_or(0);
        // Both sums run over the full quantity: 2 pieces at 3.50 with 0.50 off each add 7.00 to
        // the items price and 1.00 to the discount. The row shows the 7.00, as the discount
        // appears only in the totals.
        itemsPrice += price * double(quantity);
        discount += line.discountOnProduct.value_or(0) * double(quantity);
        // The name is filled in last, so a percent sign and digit within it are not taken for a
        // place marker.
        roll.addRow(QStringLiteral("%1 x %2").arg(quantity).arg(
                        product.name.value_or(getTranslated(QStringLiteral("receipt_item")))),
                    money(price * double(quantity)), kText);
        addOptions(roll, line);
        // A long note wraps.
        if (const QString note = sale.notes.lineNote(line.id); !note.isEmpty())
            roll.addText(getTranslated(QStringLiteral("receipt_line_note")).arg(note), kSmall);
    }
    roll.addRule();
    if (!sale.notes.orderNote.isEmpty()) {
        roll.addText(getTranslated(QStringLiteral("receipt_order_note")).arg(sale.notes.orderNote), kText);
        roll.addRule();
    }

    roll.addRow(getTranslated(QStringLiteral("receipt_items")), money(itemsPrice), kText);
    roll.addRow(getTranslated(QStringLiteral("receipt_extras")),
                QStringLiteral("(+) ") + money(sale.order.totalVariantAmount.value_or(0)), kText);
    roll.addRow(getTranslated(QStringLiteral("receipt_discount")), QStringLiteral("(-) ") + money(discount),
                kText);
    // The order keeps its tax as text, hence the conversion; a missing tax is read as "0".
    roll.addRow(getTranslated(QStringLiteral("receipt_tax")),
                QStringLiteral("(+) ") +
                    money(readNumber(sale.order.totalTaxAmount.value_or(QStringLiteral("0")))),
                kText);
    roll.addRule();
    roll.addRow(getTranslated(QStringLiteral("receipt_total")), money(sale.order.orderAmount), 16, true,
                true);

    // A sale without a recorded payment method gets no payment block at all.
    if (sale.payment && sale.payment->method) {
        roll.addGap(4);
        roll.addRow(getTranslated(QStringLiteral("receipt_paid_by")),
                    paymentMethodLabel(sale.payment->method), kText, true);
        // Only cash has tendered and change rows. Without a recorded tendered amount the order
        // amount stands in, and change falls back to 0: an order of 12.40 then shows 12.40 and 0.
        if (paymentMethodOf(*sale.payment->method) == PaymentMethod::Cash) {
            roll.addRow(getTranslated(QStringLiteral("receipt_tendered")),
                        money(sale.payment->tendered.value_or(sale.order.orderAmount)), kText);
            roll.addRow(getTranslated(QStringLiteral("receipt_change")),
                        money(sale.payment->changeDue.value_or(0)), kText, false, true);
        }
    }
    // `voided` is true only when a payment is present, so the payment can be read here without
    // asking again. A missing reason leaves its place empty.
    if (voided) {
        roll.addGap(6);
        roll.addText(getTranslated(QStringLiteral("receipt_void_reason"))
                         .arg(sale.payment->voidReason.value_or(QString())),
                     kText, true);
    }
    roll.addGap(16);
    roll.addText(getTranslated(QStringLiteral("receipt_thanks")), 14, false, RollDocument::Align::Centre);
}

} // namespace brimvale
