/*
 * Collects blocks in a list and later measures them, paints them into a one-page PDF or lists them
 * as text. Adding a block only stores it; wrapping and heights are worked out anew on each call,
 * so the page height reflects the blocks present at that moment. Measuring and painting share the
 * same wrapping and font helpers, and they have to agree, because the page is sized from the
 * measured heights before anything is painted. Sizes are in points throughout.
 */
#include "roll_document.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace brimvale {

namespace {

constexpr double kRuleHeight = 12;
// Added below each text and row block, once per block and not per wrapped line.
constexpr double kRowSpacing = 3;
constexpr double kValueGap = 8;

QFont rollFont(double points, bool bold) { return RollDocument::font(points, bold); }

/// `text` broken into lines no wider than `width`.
QStringList wrap(const QString &text, const QFont &font, double width) {
    // Empty text still counts as one line, so a row without a label keeps the height its value
    // needs.
    if (text.isEmpty())
        return {QString()};
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width can reach zero or below when a row's value fills the roll; the floor of 1
            // keeps the layout going, at about one character per line.
            line.setLineWidth(std::max(1.0, width));
            // Trimming drops the space left at a break, which would otherwise push a centred line
            // off the middle.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines;
}

double lineHeight(double points, bool bold) { return QFontMetricsF(rollFont(points, bold)).height(); }

double valueWidth(const QString &value, double points, bool bold) {
    return value.isEmpty() ? 0 : QFontMetricsF(rollFont(points, bold)).horizontalAdvance(value);
}

} // namespace

QFont RollDocument::font(double points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::Helvetica);
    // The size is set in pixels so that it does not depend on the screen's resolution; fractions
    // are cut off, so 12.5 becomes 12.
    font.setPixelSize(int(points));
    font.setBold(bold);
    font.setItalic(false);
    return font;
}

void RollDocument::addImage(const QImage &image, double width) {
    // An image without width is dropped here because blockHeight divides by the image's width.
    if (image.isNull() || image.width() == 0)
        return;
    Block block(Block::Kind::Image);
    block.image = image;
    block.imageWidth = width;
    m_blocks.push_back(std::move(block));
}

void RollDocument::addGap(double points) {
    Block block(Block::Kind::Gap);
    block.points = points;
    m_blocks.push_back(std::move(block));
}

void RollDocument::addText(const QString &text, double points, bool bold, Align align) {
    Block block(Block::Kind::Text, text);
    block.points = points;
    block.bold = bold;
    block.align = align;
    m_blocks.push_back(std::move(block));
}

void RollDocument::addRow(const QString &label, const QString &value, double points, bool boldLabel, bool boldValue,
                          double indent) {
    Block block(Block::Kind::Row, label, value);
    block.points = points;
    block.bold = boldLabel;
    block.boldValue = boldValue;
    block.indent = indent;
    m_blocks.push_back(std::move(block));
}

void RollDocument::addRule() { m_blocks.emplace_back(Block::Kind::Rule); }

double RollDocument::blockHeight(const Block &block) const {
    switch (block.kind) {
    case Block::Kind::Image:
        // Keeps the proportions: a 400 x 200 image set 100 wide takes 100 * 200 / 400 = 50 points.
        // The multiplication comes first and is in double, so no fraction is lost.
        return block.imageWidth * block.image.height() / block.image.width();
    case Block::Kind::Gap:
        return block.points;
    case Block::Kind::Rule:
        return kRuleHeight;
    case Block::Kind::Text:
        return double(wrap(block.text, rollFont(block.points, block.bold), kContentWidth).size()) *
                   lineHeight(block.points, block.bold) +
               kRowSpacing;
    case Block::Kind::Row: {
        // The label gets what the value leaves. With indent 8 and a value 40 wide that is 260 - 8
        // - 40 - 8 = 204 points. paintBlock repeats this sum; change both together, or labels wrap
        // to a different number of lines than was measured.
        const double room = kContentWidth - block.indent -
                            valueWidth(block.value, block.points, block.boldValue) - kValueGap;
        return double(wrap(block.text, rollFont(block.points, block.bold), room).size()) *
                   lineHeight(block.points, block.bold) +
               kRowSpacing;
    }
    }
    return 0;
}

double RollDocument::height() const {
    // Starts with the top and bottom inset, so a roll without blocks is 40 points tall.
    double total = 2 * kInset;
    for (const Block &block : m_blocks)
        total += blockHeight(block);
    return total;
}

double RollDocument::paintBlock(QPainter &painter, const Block &block, double y) const {
    // The step to the next block is the measured height, not what the painting below used up,
    // which keeps the painted blocks in line with height().
    const double height = blockHeight(block);
    switch (block.kind) {
    case Block::Kind::Image:
        painter.drawImage(QRectF(kInset + (kContentWidth - block.imageWidth) / 2, y, block.imageWidth, height),
                          block.image);
        break;
    case Block::Kind::Gap:
        break;
    case Block::Kind::Rule:
        painter.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 0.5));
        painter.drawLine(QPointF(kInset, y + kRuleHeight / 2), QPointF(kInset + kContentWidth, y + kRuleHeight / 2));
        // The text blocks draw with the painter's current pen, so without this reset all text
        // after a rule would come out grey.
        painter.setPen(Qt::black);
        break;
    case Block::Kind::Text: {
        const QFont font = rollFont(block.points, block.bold);
        painter.setFont(font);
        const double line = lineHeight(block.points, block.bold);
        double top = y;
        const Qt::Alignment align = block.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
        for (const QString &text : wrap(block.text, font, kContentWidth)) {
            painter.drawText(QRectF(kInset, top, kContentWidth, line), align | Qt::AlignVCenter, text);
            top += line;
        }
        break;
    }
    case Block::Kind::Row: {
        const QFont labelFont = rollFont(block.points, block.bold);
        const QFont valueFont = rollFont(block.points, block.boldValue);
        // The line height follows the label's weight, and the value is placed in a box of that
        // same height.
        const double line = lineHeight(block.points, block.bold);
        const double left = kInset + block.indent;
        const double room = kContentWidth - block.indent - valueWidth(block.value, block.points, block.boldValue) -
                            kValueGap;
        // The value is drawn once, on the first line, against the right edge; the label's further
        // lines run on below it.
        painter.setFont(valueFont);
        painter.drawText(QRectF(left, y, kContentWidth - block.indent, line), Qt::AlignRight | Qt::AlignVCenter,
                         block.value);
        painter.setFont(labelFont);
        double top = y;
        for (const QString &text : wrap(block.text, labelFont, room)) {
            painter.drawText(QRectF(left, top, room, line), Qt::AlignLeft | Qt::AlignVCenter, text);
            top += line;
        }
        break;
    }
    }
    return y + height;
}

QByteArray RollDocument::pdf(const QString &title) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: the painter goes first and then the writer, which completes the
        // PDF in the buffer. Only after that does `bytes` hold the whole document.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit is one point
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Brimvale POS"));
        // ExactMatch keeps the computed size; a looser match could swap it for a standard paper
        // size of nearly the same measure.
        const QPageSize size(QSizeF(kPageWidth, height()), QPageSize::Point, QStringLiteral("Receipt"),
                             QPageSize::ExactMatch);
        // The layout has to be set before the painter starts, since that opens the page. Margins
        // are zero because the blocks bring their own inset.
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        double y = kInset;
        for (const Block &block : m_blocks)
            y = paintBlock(painter, block, y);
    }
    return bytes;
}

// Texts come out wrapped as on the page, but a row stays one entry however often its label wraps.
// Images, gaps and rules add nothing.
QStringList RollDocument::textLines() const {
    QStringList out;
    for (const Block &block : m_blocks) {
        if (block.kind == Block::Kind::Text)
            out += wrap(block.text, rollFont(block.points, block.bold), kContentWidth);
        else if (block.kind == Block::Kind::Row)
            out.append(block.value.isEmpty() ? block.text : block.text + QStringLiteral("  ") + block.value);
    }
    return out;
}

} // namespace brimvale
