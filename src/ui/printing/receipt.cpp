/*
 * Turns a bill into label and value rows and renders them in two ways: as a one-page PDF and as
 * roll blocks for the thermal printer. The constructor settles the row texts and the logo, and the
 * const methods then work from those alone. pageHeight() adds up the heights that paint() steps
 * through, so a change of spacing in one needs the same change in the other. document() lists the
 * same parts in the same order.
 */
#include "receipt.h"

#include "helper/price_converter.h"
#include "localization/app_localization.h"
#include "order_lists.h"
#include "roll_document.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace brimvale {

namespace {

constexpr double kLogoWidth = 100;
constexpr double kGapAfterLogo = 10;
constexpr double kTitleSize = 24;
constexpr double kRowSize = 14;
constexpr double kClosingSize = 16;
constexpr double kGapBeforeClosing = 20;
// Room the rule under the title takes, the line sitting in its middle.
constexpr double kRuleHeight = 16;
constexpr double kRowSpacing = 4;

// The roll's font, as every receipt of the counter uses it.
QFont receiptFont(double points, bool bold) { return RollDocument::font(points, bold); }

// A missing amount prints as a price of zero rather than as a blank.
QString money(const std::optional<double> &value) { return PriceConverter::convertPrice(value.value_or(0)); }

} // namespace

Receipt::Receipt(const BillModel &bill, std::optional<QByteArray> logo) {
    // Bytes that are no image leave m_logo null; logoHeight() then gives 0 and both renderings
    // skip the picture.
    if (logo)
        m_logo.loadFromData(*logo);
    // Each bill gets the same eight rows: a missing order number, name, phone or item count leaves
    // the value empty but keeps the row. Labels are translated here, so a later change of language
    // does not reach them.
    m_rows = {
        {getTranslated(QStringLiteral("receipt_order_id")),
         bill.orderId ? QStringLiteral("#%1").arg(*bill.orderId) : QString()},
        {getTranslated(QStringLiteral("receipt_customer_name")), bill.customerName.value_or(QString())},
        {getTranslated(QStringLiteral("receipt_phone")), bill.customerPhone.value_or(QString())},
        {getTranslated(QStringLiteral("receipt_item_count")),
         bill.detailsCount ? QString::number(*bill.detailsCount) : QString()},
        {getTranslated(QStringLiteral("receipt_order_date")), BillCardTexts::date(bill.createdAt)},
        {getTranslated(QStringLiteral("receipt_tax")),
         PriceConverter::convertPriceText(bill.totalTaxAmount.value_or(QStringLiteral("0")))},
        // The extras, then the amount due in bold: the total the customer pays.
        {getTranslated(QStringLiteral("receipt_extras")), money(bill.totalVariantAmount)},
        {getTranslated(QStringLiteral("receipt_total")), money(bill.orderAmount), true},
    };
}

std::optional<QByteArray> Receipt::_loadAssetImage() {
    QFile file(QStringLiteral(":/assets/image/logo.png"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // An empty file counts as unreadable, so a caller never gets a logo of no bytes.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

double Receipt::logoHeight() const {
    if (m_logo.isNull() || m_logo.width() == 0)
        return 0;
    // Keeps the proportions at the fixed width: a logo of 200 by 50 pixels is 100 * 50 / 200 = 25
    // points high.
    return kLogoWidth * m_logo.height() / m_logo.width();
}

double Receipt::pageHeight() const {
    // Measured in bold because paint() takes its row height from the bold label font. The spacing
    // counts after the last row as well, so eight rows add 32 points of it.
    const double rowHeight = QFontMetricsF(receiptFont(kRowSize, true)).height();
    return kInset + logoHeight() + kGapAfterLogo + QFontMetricsF(receiptFont(kTitleSize, true)).height() +
           kRuleHeight + double(m_rows.size()) * (rowHeight + kRowSpacing) + kGapBeforeClosing +
           QFontMetricsF(receiptFont(kClosingSize, false)).height() + kInset;
}

QByteArray Receipt::pdf() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Writer and painter must be gone before `bytes` is returned, since the PDF is completed
        // only when they end. The painter, declared last, ends first.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit is one point
        writer.setTitle(QStringLiteral("Invoice"));
        writer.setCreator(QStringLiteral("Brimvale POS"));
        // An exact match keeps Qt from replacing the size with a standard one that is close to it.
        const QPageSize size(QSizeF(kPageWidth, pageHeight()), QPageSize::Point, QStringLiteral("Receipt"),
                             QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        paint(painter);
    }
    return bytes;
}

RollDocument Receipt::document() const {
    RollDocument roll;
    if (logoHeight() > 0)
        roll.addImage(m_logo, kLogoWidth);
    roll.addGap(kGapAfterLogo);
    roll.addText(getTranslated(QStringLiteral("receipt_invoice")), kTitleSize, true);
    roll.addRule();
    // The label is bold in each row, the value only where the row says so, which is the total.
    for (const Row &row : m_rows)
        roll.addRow(row.label, row.value, kRowSize, true, row.isBold);
    roll.addGap(kGapBeforeClosing);
    roll.addText(getTranslated(QStringLiteral("receipt_thanks")), kClosingSize, false,
                 RollDocument::Align::Centre);
    return roll;
}

void Receipt::paint(QPainter &painter) const {
    const double width = kPageWidth - 2 * kInset;
    // The top edge of the next part; each part moves it down by the height that pageHeight()
    // counted for it.
    double y = kInset;

    if (const double h = logoHeight(); h > 0) {
        // Centred in the content: 300 - 2 * 20 leaves 260, so the logo starts at 20 + (260 - 100)
        // / 2 = 100.
        painter.drawImage(QRectF(kInset + (width - kLogoWidth) / 2, y, kLogoWidth, h), m_logo);
        y += h;
    }
    y += kGapAfterLogo;

    const QFont title = receiptFont(kTitleSize, true);
    painter.setFont(title);
    const double titleHeight = QFontMetricsF(title).height();
    painter.drawText(QRectF(kInset, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     getTranslated(QStringLiteral("receipt_invoice")));
    y += titleHeight;

    painter.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 0.5));
    painter.drawLine(QPointF(kInset, y + kRuleHeight / 2), QPointF(kInset + width, y + kRuleHeight / 2));
    // Text is drawn with the painter's pen, so the grey of the rule would carry over to the rows.
    painter.setPen(Qt::black);
    y += kRuleHeight;

    const QFont label = receiptFont(kRowSize, true);
    const QFont plain = receiptFont(kRowSize, false);
    const double rowHeight = QFontMetricsF(label).height();
    for (const Row &row : m_rows) {
        const QFont &valueFont = row.isBold ? label : plain;
        painter.setFont(label);
        const double labelWidth = QFontMetricsF(label).horizontalAdvance(row.label);
        painter.drawText(QRectF(kInset, y, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        // A value too long for the room right of its label is cut with an ellipsis.
        painter.setFont(valueFont);
        // Label and value are drawn into the same rectangle, so this limit is what keeps them
        // apart. A label of 100 points leaves the value 260 - 100 - 8 = 152; a label wider than
        // the line leaves 0, not a negative width.
        const QString value =
            QFontMetricsF(valueFont).elidedText(row.value, Qt::ElideRight, std::max(0.0, width - labelWidth - 8));
        painter.drawText(QRectF(kInset, y, width, rowHeight), Qt::AlignRight | Qt::AlignVCenter, value);
        y += rowHeight + kRowSpacing;
    }
    y += kGapBeforeClosing;

    const QFont closing = receiptFont(kClosingSize, false);
    painter.setFont(closing);
    painter.drawText(QRectF(kInset, y, width, QFontMetricsF(closing).height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, getTranslated(QStringLiteral("receipt_thanks")));
}

} // namespace brimvale
