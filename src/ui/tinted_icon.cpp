/*
 * Each new source is loaded once, a copy is recoloured whenever the source or colour changes, and
 * painting only scales and centres that copy.
 */
#include "tinted_icon.h"

#include <QPainter>

namespace brimvale::ui {

TintedIcon::TintedIcon(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

void TintedIcon::setSource(const QUrl &source) {
    if (m_source == source)
        return;
    m_source = source;
    // QImage opens resources by a colon path, so qrc:/icons/a.png becomes :/icons/a.png.
    const QString path = source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path()
                                                                 : source.toLocalFile();
    m_image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    retint();
    emit sourceChanged();
}

void TintedIcon::setColor(const QColor &color) {
    if (m_color == color)
        return;
    m_color = color;
    retint();
    emit colorChanged();
}

void TintedIcon::retint() {
    // Starting again from the untouched m_image keeps a translucent colour from thinning the alpha
    // further on each change.
    m_tinted = m_image;
    if (!m_tinted.isNull()) {
        QPainter painter(&m_tinted);
        // SourceIn takes the fill's colour but scales it by the alpha already there, so
        // transparent pixels stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(m_tinted.rect(), m_color);
    }
    update();
}

void TintedIcon::paint(QPainter *painter) {
    if (m_tinted.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A 48x24 picture in a 24x24 item becomes 24x12, drawn at (0, 6).
    const QSizeF fitted = QSizeF(m_tinted.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->drawImage(target, m_tinted);
}

} // namespace brimvale::ui
