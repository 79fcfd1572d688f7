/*
 * Turns an image id of colour, stroke width and path data into a small SVG document and rasterises
 * it onto a transparent image. The size is settled first, so an id that fails a check still yields
 * an image of that size, with a warning in the log.
 */
#include "path_icon_provider.h"

#include "logging.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

namespace brimvale::ui {

namespace {
constexpr int kBox = 24;
constexpr int kLargest = 1024;

// The ampersand goes first: replaced last, it would turn the &quot; made from a quote into
// &amp;quot;.
QString escaped(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"));
}
} // namespace

PathIconProvider::PathIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

// The four texts go in through one arg call, which fills the places in a single pass, so a "%2"
// inside the path data stays as it is.
QByteArray PathIconProvider::svgOf(const QString &pathData, const QColor &colour, double strokeWidth) {
    // SVG takes the opacity apart from an #rrggbb colour.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                          "<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" stroke-width=\"%4\" "
                          "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")
        .arg(escaped(pathData), colour.name(QColor::HexRgb), QString::number(colour.alphaF()),
             QString::number(strokeWidth))
        .toUtf8();
}

QImage PathIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    QSize target(requestedSize.width() > 0 ? requestedSize.width() : kBox,
                 requestedSize.height() > 0 ? requestedSize.height() : kBox);
    // Each side is capped on its own: 2000 × 100 becomes 1024 × 100.
    target = target.boundedTo(QSize(kLargest, kLargest));
    if (size)
        *size = target;
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // colour / stroke width / path data; the path data holds no '/'.
    const QStringList parts = id.split(QLatin1Char('/'));
    // The split comes before the decoding, so a percent-encoded slash does not add a part.
    if (parts.size() != 3) {
        qCWarning(lcUi) << "an icon cannot be read from" << id;
        return image;
    }
    const QString colour = QUrl::fromPercentEncoding(parts.at(0).toUtf8());
    bool strokeRead = false;
    const double stroke = QUrl::fromPercentEncoding(parts.at(1).toUtf8()).toDouble(&strokeRead);
    const QString path = QUrl::fromPercentEncoding(parts.at(2).toUtf8());
    QColor color(colour);
    if (!strokeRead || !color.isValid() || path.isEmpty()) {
        qCWarning(lcUi) << "an icon cannot be read from" << id;
        return image;
    }
    QSvgRenderer renderer(svgOf(path, color, stroke));
    if (!renderer.isValid()) {
        qCWarning(lcUi) << "an icon's path cannot be drawn:" << path;
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 24-unit box is stretched over the whole target, strokes included: at 48 × 48 a stroke
    // width of 2 covers 4 pixels.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    return image;
}

} // namespace brimvale::ui
