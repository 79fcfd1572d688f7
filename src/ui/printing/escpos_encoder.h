#pragma once

#include "roll_document.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace brimvale {

/// The paper of a thermal receipt printer: its width in characters of the
/// printer's own font (12 dots each) and in dots.
struct ThermalPaper {
    int millimetres = 80;
    int columns = 48;
    int dots = 576;

    /// 58 mm (32 columns, 384 dots) or 80 mm (48 columns, 576 dots); none
    /// for any other width.
    [[nodiscard]] static std::optional<ThermalPaper> ofWidth(int millimetres);
};

/// Turns a roll document into ESC/POS commands for a thermal printer: text
/// in the printer's own font (code page WPC1252, so German, French and
/// Spanish letters and the euro sign print), bold, centred and big headings,
/// rows with their value at the right edge, rules of dashes, the logo as a
/// raster image; then a feed and a cut.
class EscPosEncoder {
public:
    explicit EscPosEncoder(ThermalPaper paper)
        : m_paper(paper) {}

    /// The whole job for `roll`; with `openDrawer` the cash drawer opens first.
    [[nodiscard]] QByteArray encode(const RollDocument &roll, bool openDrawer = false) const;

    /// Reset (ESC @) and the code page: what every job starts with.
    [[nodiscard]] static QByteArray start();
    /// The pulse that opens a cash drawer on the printer's drawer port.
    [[nodiscard]] static QByteArray drawerKick();
    /// Feed past the cutter and cut.
    [[nodiscard]] static QByteArray feedAndCut();

    /// `text` in WPC1252, one byte per character; a character the code page
    /// lacks becomes '?'.
    [[nodiscard]] static QByteArray toCodePage(const QString &text);
    /// `text` broken at spaces into lines of at most `columns` bytes; a word
    /// longer than a line is split. An empty text is one empty line.
    [[nodiscard]] static QList<QByteArray> wrap(const QByteArray &text, int columns);
    /// `image` as a GS v 0 raster image at most `widthDots` wide (never wider
    /// than the paper), dithered to black and white, rows padded to whole bytes.
    [[nodiscard]] QByteArray raster(const QImage &image, int widthDots) const;

private:
    void text(QByteArray &out, const RollDocument::Block &block) const;
    void row(QByteArray &out, const RollDocument::Block &block) const;
    [[nodiscard]] int columnsOf(double points) const;

    ThermalPaper m_paper;
};

} // namespace brimvale
