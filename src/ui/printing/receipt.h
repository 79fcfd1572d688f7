#pragma once

#include "data/model/order_model.h"
#include "roll_document.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace brimvale {

/// A bill printed as a receipt on a 300-point roll: one page as tall as its
/// content, no page margins, content inset 20 points. Built only from the
/// bill and the app's logo.
class Receipt {
public:
    static constexpr double kPageWidth = 300;
    static constexpr double kInset = 20;

    /// One label/value row of the receipt.
    struct Row {
        QString label;
        QString value;
        bool isBold = false;
    };

    explicit Receipt(const BillModel &bill, std::optional<QByteArray> logo = std::nullopt);

    /// The logo bytes from the app's assets; nothing when they cannot be read.
    [[nodiscard]] static std::optional<QByteArray> _loadAssetImage();

    /// The label/value rows, top to bottom.
    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }
    /// Page height in points for this bill (the page grows with its content).
    [[nodiscard]] double pageHeight() const;
    /// The finished one-page PDF document.
    [[nodiscard]] QByteArray pdf() const;
    /// The same receipt as roll blocks, for the thermal printer.
    [[nodiscard]] RollDocument document() const;

private:
    void paint(QPainter &painter) const;
    [[nodiscard]] double logoHeight() const;

    std::vector<Row> m_rows;
    QImage m_logo;
};

} // namespace brimvale
