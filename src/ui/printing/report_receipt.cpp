/*
 * Turns a day report into a roll document: title, day and times, the money figures, the split by
 * payment method, the voids and the products sold. Each call appends below the one before, so the
 * order of the calls is the order on the paper. The figures come from the report as they are and
 * nothing is added up here; captions go through the translation table and amounts through the
 * price converter.
 */
#include "report_receipt.h"

#include "data/model/order_payment.h"
#include "helper/date_converter.h"
#include "helper/price_converter.h"
#include "localization/app_localization.h"

namespace brimvale {

namespace {
constexpr double kText = 12;
QString money(double amount) { return PriceConverter::convertPrice(amount); }
} // namespace

RollDocument ReportReceipt::document(const DayReport &report, const QString &branchName, bool copy,
                                     const QDateTime &printedAt) {
    using Shown = DateConverter::Shown;
    RollDocument roll;
    if (!branchName.isEmpty())
        roll.addText(branchName, 16, true, RollDocument::Align::Centre);
    // The Z number alone picks the title: with zNumber 7 the Z title gets the 7 filled in, without
    // one the X title is used. closedAt has no part in the choice.
    roll.addText(report.zNumber ? getTranslated(QStringLiteral("report_z_title")).arg(*report.zNumber)
                                : getTranslated(QStringLiteral("report_x_title")),
                 20, true, RollDocument::Align::Centre);
    if (copy)
        roll.addText(getTranslated(QStringLiteral("receipt_copy")), 14, true, RollDocument::Align::Centre);
    roll.addRule();
    roll.addRow(getTranslated(QStringLiteral("report_day_label")),
                DateConverter::show(report.day.startOfDay(), Shown::Day), kText, true);
    if (report.closedAt) {
        // closedAt is text. When it does not parse as an ISO date it is printed as stored, so the
        // row still shows what was recorded.
        const QDateTime closed = QDateTime::fromString(*report.closedAt, Qt::ISODate);
        roll.addRow(getTranslated(QStringLiteral("report_closed_label")),
                    closed.isValid() ? DateConverter::show(closed, Shown::DayAndTime) : *report.closedAt,
                    kText, true);
    }
    roll.addRow(getTranslated(QStringLiteral("report_printed_label")),
                DateConverter::show(printedAt, Shown::DayAndTime), kText, true);
    // A first id of 0 or less means there is no range to print, so the row is left out.
    if (report.firstOrderId > 0)
        roll.addRow(getTranslated(QStringLiteral("report_orders_label")),
                    getTranslated(QStringLiteral("report_order_range"))
                        .arg(report.firstOrderId)
                        .arg(report.lastOrderId),
                    kText, true);
    roll.addRule();

    roll.addRow(getTranslated(QStringLiteral("report_order_count")), QString::number(report.orderCount),
                kText);
    roll.addRow(getTranslated(QStringLiteral("report_gross")), money(report.gross), kText);
    // The sign is plain text in front of the amount, so the report has to carry discounts as a
    // positive figure: 5 gives "(-) " followed by 5 as money.
    roll.addRow(getTranslated(QStringLiteral("report_discounts")),
                QStringLiteral("(-) ") + money(report.discounts), kText);
    roll.addRow(getTranslated(QStringLiteral("report_extras")), QStringLiteral("(+) ") + money(report.extras),
                kText);
    roll.addRow(getTranslated(QStringLiteral("report_net")), money(report.net()), kText);
    roll.addRow(getTranslated(QStringLiteral("report_tax")), QStringLiteral("(+) ") + money(report.tax),
                kText);
    roll.addRow(getTranslated(QStringLiteral("report_total")), money(report.total), 14, true, true);
    roll.addRule();

    roll.addText(getTranslated(QStringLiteral("report_by_method")), kText, true);
    // One row for each method, indented 8 points to sit under the heading; an empty list leaves
    // the heading alone.
    for (const DayReport::Method &method : report.byMethod)
        roll.addRow(QStringLiteral("%1 (%2)").arg(paymentMethodLabel(method.key)).arg(method.count), money(method.amount),
                    kText, false, false, 8);
    roll.addRow(getTranslated(QStringLiteral("report_cash_expected")), money(report.cashExpected), kText,
                true, true);
    roll.addRule();
    roll.addRow(getTranslated(QStringLiteral("report_voids_count")).arg(report.voidCount),
                money(report.voidAmount), kText, true);
    roll.addRule();

    roll.addText(getTranslated(QStringLiteral("report_by_product")), kText, true);
    // The quantity is filled in first and the name last, so a "%1" inside a product name is
    // printed as it is.
    for (const DayReport::Product &product : report.byProduct)
        roll.addRow(QStringLiteral("%1 x %2").arg(product.quantity).arg(product.name), money(product.amount), kText,
                    false, false, 8);
    roll.addGap(12);
    roll.addText(getTranslated(QStringLiteral("report_end")), kText, false, RollDocument::Align::Centre);
    return roll;
}

} // namespace brimvale
