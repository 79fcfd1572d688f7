#include "report_receipt.h"

#include "data/model/order_payment.h"
#include "helper/price_converter.h"

#include <QLocale>

namespace brimvale {

namespace {
constexpr double kText = 12;
QString money(double amount) { return PriceConverter::convertPrice(amount); }
} // namespace

RollDocument ReportReceipt::document(const DayReport &report, const QString &branchName, bool copy,
                                     const QDateTime &printedAt) {
    const QLocale english(QLocale::English);
    RollDocument roll;
    if (!branchName.isEmpty())
        roll.addText(branchName, 16, true, RollDocument::Align::Centre);
    roll.addText(report.zNumber ? QStringLiteral("Z report %1").arg(*report.zNumber) : QStringLiteral("X report"), 20,
                 true, RollDocument::Align::Centre);
    if (copy)
        roll.addText(QStringLiteral("Copy"), 14, true, RollDocument::Align::Centre);
    roll.addRule();
    roll.addRow(QStringLiteral("Day:"), english.toString(report.day, QStringLiteral("dd MMM yyyy")), kText, true);
    if (report.closedAt) {
        const QDateTime closed = QDateTime::fromString(*report.closedAt, Qt::ISODate);
        roll.addRow(QStringLiteral("Closed:"),
                    closed.isValid() ? english.toString(closed, QStringLiteral("dd MMM yyyy, hh:mm AP")) : *report.closedAt,
                    kText, true);
    }
    roll.addRow(QStringLiteral("Printed:"), english.toString(printedAt, QStringLiteral("dd MMM yyyy, hh:mm AP")), kText,
                true);
    if (report.firstOrderId > 0)
        roll.addRow(QStringLiteral("Orders:"), QStringLiteral("#%1 to #%2").arg(report.firstOrderId).arg(report.lastOrderId),
                    kText, true);
    roll.addRule();

    roll.addRow(QStringLiteral("Order count"), QString::number(report.orderCount), kText);
    roll.addRow(QStringLiteral("Gross"), money(report.gross), kText);
    roll.addRow(QStringLiteral("Discounts"), QStringLiteral("(-) ") + money(report.discounts), kText);
    roll.addRow(QStringLiteral("Extras"), QStringLiteral("(+) ") + money(report.extras), kText);
    roll.addRow(QStringLiteral("Net"), money(report.net()), kText);
    roll.addRow(QStringLiteral("Tax"), QStringLiteral("(+) ") + money(report.tax), kText);
    roll.addRow(QStringLiteral("Total taken"), money(report.total), 14, true, true);
    roll.addRule();

    roll.addText(QStringLiteral("By payment method"), kText, true);
    for (const DayReport::Method &method : report.byMethod)
        roll.addRow(QStringLiteral("%1 (%2)").arg(paymentMethodLabel(method.key)).arg(method.count), money(method.amount),
                    kText, false, false, 8);
    roll.addRow(QStringLiteral("Cash expected in the drawer"), money(report.cashExpected), kText, true, true);
    roll.addRule();
    roll.addRow(QStringLiteral("Voids (%1)").arg(report.voidCount), money(report.voidAmount), kText, true);
    roll.addRule();

    roll.addText(QStringLiteral("By product"), kText, true);
    for (const DayReport::Product &product : report.byProduct)
        roll.addRow(QStringLiteral("%1 x %2").arg(product.quantity).arg(product.name), money(product.amount), kText,
                    false, false, 8);
    roll.addGap(12);
    roll.addText(QStringLiteral("End of report"), kText, false, RollDocument::Align::Centre);
    return roll;
}

} // namespace brimvale
