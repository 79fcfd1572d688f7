#pragma once

#include <QColor>
#include <QQuickImageProvider>

namespace brimvale::ui {

/// Draws the app's line icons (SVG path data in a 24 × 24 box, stroked with
/// round caps and joins) as images, for `image://pathicon/<colour>/<stroke
/// width>/<path data>` with each part percent-encoded. An image element
/// keeps what it drew in the pixmap cache, so every tile and button showing
/// the same icon at the same size shares one texture; nothing is drawn per
/// item and no item needs a multisampled layer of its own.
class PathIconProvider final : public QQuickImageProvider {
public:
    static constexpr const char *kName = "pathicon";

    PathIconProvider();

    /// The icon drawn at `requestedSize` (24 × 24 when none is asked for);
    /// a transparent image when the id cannot be read.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /// The SVG document drawn for one icon.
    [[nodiscard]] static QByteArray svgOf(const QString &pathData, const QColor &colour, double strokeWidth);
};

} // namespace brimvale::ui
