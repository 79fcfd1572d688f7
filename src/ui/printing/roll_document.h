#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;

namespace brimvale {

/// A receipt-roll document: one page 300 points wide, no page margins, the
/// content inset 20 points, as tall as its content. Built top to bottom from
/// blocks; long texts wrap at word boundaries (or anywhere inside a word
/// wider than the roll), so the roll grows instead of cutting anything.
class RollDocument {
public:
    static constexpr double kPageWidth = 300;
    static constexpr double kInset = 20;
    static constexpr double kContentWidth = kPageWidth - 2 * kInset;

    enum class Align { Left, Centre };

    /// The roll's font at `points` (Liberation Sans, Helvetica's metrics); on
    /// the 72-dpi page one pixel is one point.
    [[nodiscard]] static QFont font(double points, bool bold);

    void addImage(const QImage &image, double width);
    void addGap(double points);
    void addText(const QString &text, double points, bool bold = false, Align align = Align::Left);
    /// A label at the left and a value at the right edge; the label wraps in
    /// the room the value leaves, the value stands on its first line.
    void addRow(const QString &label, const QString &value, double points = 12, bool boldLabel = false,
                bool boldValue = false, double indent = 0);
    void addRule();

    /// One piece of the roll, as added (sizes in points).
    struct Block {
        enum class Kind { Image, Gap, Text, Row, Rule };
        explicit Block(Kind kind, QString text = {}, QString value = {})
            : kind(kind)
            , text(std::move(text))
            , value(std::move(value)) {}
        Kind kind;
        QString text;
        QString value;
        double points = 0;
        bool bold = false;
        bool boldValue = false;
        Align align = Align::Left;
        double indent = 0;
        QImage image;
        double imageWidth = 0;
    };

    /// The blocks top to bottom: what other outputs (the thermal printer) render.
    [[nodiscard]] const std::vector<Block> &blocks() const { return m_blocks; }

    /// The page height in points.
    [[nodiscard]] double height() const;
    /// The finished one-page PDF document.
    [[nodiscard]] QByteArray pdf(const QString &title) const;
    /// The text of every block, top to bottom, one line per wrapped line
    /// (rows as "label  value"): what a reader of the roll sees.
    [[nodiscard]] QStringList textLines() const;

private:
    [[nodiscard]] double blockHeight(const Block &block) const;
    double paintBlock(QPainter &painter, const Block &block, double y) const;

    std::vector<Block> m_blocks;
};

} // namespace brimvale
