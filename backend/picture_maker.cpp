/*
 * Draws square pictures and icons from an id and a name, encodes them as PNG and writes bytes to
 * disk. A PictureCache call builds a key from the look; only when that key is new does it run a
 * drawing function and pngBytes, and it keeps the result for later calls. Both drawing functions
 * rely on shapePath and initials, so a change to either alters pictures and icons alike.
 */
#include "picture_maker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace brimvale::backend {

namespace {

// The length must stay a multiple of four: the cache keys keep only the id modulo this length,
// while shapePath chooses by the id modulo four. Ids 5 and 13 both give entry 5 and the rounded
// square.
constexpr std::array<QRgb, 8> kTiles = {0xffe4572e, 0xff29335c, 0xfff3a712, 0xff669bbc,
                                        0xff2a9d8f, 0xff8e5572, 0xff588157, 0xffbc4749};

QPainterPath shapePath(qint64 id, const QRectF &box) {
    QPainterPath path;
    switch (id % 4) {
    case 0:
        path.addEllipse(box);
        break;
    case 1:
        path.addRoundedRect(box, box.width() / 6, box.height() / 6);
        break;
    case 2:
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.bottom());
        path.lineTo(box.left(), box.bottom());
        path.closeSubpath();
        break;
    // Remainder 3 gives a diamond. Negative remainders land here too, so the path is never left
    // empty.
    default:
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.left(), box.center().y());
        path.closeSubpath();
        break;
    }
    return path;
}

} // namespace

QString initials(const QString &name) {
    QString out;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // A word gives its first letter or digit, and a word with neither gives nothing, so "7 &
        // Up" becomes "7U".
        for (const QChar c : word) {
            if (c.isLetterOrNumber()) {
                out += c.toUpper();
                break;
            }
        }
        if (out.size() == 2)
            break;
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QImage cataloguePicture(qint64 id, const QString &name, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    const QColor tile = QColor::fromRgb(kTiles[static_cast<std::size_t>(id) % kTiles.size()]);
    image.fill(tile);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size * 0.14;
    const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile.lighter(135));
    painter.drawPath(shapePath(id, box));

    QFont font;
    font.setBold(true);
    // Integer arithmetic: size 256 gives 76 pixels and size 96 gives 28. The floor of 8 takes over
    // below size 27.
    font.setPixelSize(qMax(8, size * 3 / 10));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, initials(name));
    // The painter still points at the local image, so it must let go before the image is returned.
    painter.end();
    return image;
}

QImage categoryIcon(qint64 id, const QString &name, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the ground outside the shape must have zero alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size * 0.06;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(shapePath(id, QRectF(margin, margin, size - 2 * margin, size - 2 * margin)));
    // The initials are cut out of the shape, so the icon tints as one colour.
    QFont font;
    font.setBold(true);
    font.setPixelSize(qMax(8, size * 4 / 10));
    painter.setFont(font);
    // Clear mode sets the covered pixels to transparent whatever the pen's colour; the pen only
    // has to be opaque.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, initials(name));
    painter.end();
    return image;
}

QByteArray pngBytes(const QImage &image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QByteArray PictureCache::png(qint64 id, const QString &name, int size) {
    // The look depends on the tile (id modulo the palette, which also fixes
    // the shape), the initials and the size.
    const QString key =
        QStringLiteral("%1|%2|%3").arg(id % qint64(kTiles.size())).arg(initials(name)).arg(size);
    // Id 13, "Flat White" and size 96 look up "5|FW|96". The initials hold just letters, digits or
    // "?", so they can't clash with the separators or the place markers.
    auto it = m_pictures.find(key);
    if (it == m_pictures.end())
        it = m_pictures.insert(key, pngBytes(cataloguePicture(id, name, size)));
    return it.value();
}

QByteArray PictureCache::iconPng(qint64 id, const QString &name, int size) {
    // The prefix keeps icons apart from the tile pictures, which live in the same hash.
    const QString key =
        QStringLiteral("icon|%1|%2|%3").arg(id % qint64(kTiles.size())).arg(initials(name)).arg(size);
    auto it = m_pictures.find(key);
    if (it == m_pictures.end())
        it = m_pictures.insert(key, pngBytes(categoryIcon(id, name, size)));
    return it.value();
}

bool writeFileBytes(const QByteArray &bytes, const QString &path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // No sync per file: the pictures are drawn again whenever the store is seeded.
    QFile file(path);
    // Truncating drops the old content, so a shorter picture leaves no tail of the previous one.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace brimvale::backend
