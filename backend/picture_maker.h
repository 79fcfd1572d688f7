#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

namespace brimvale::backend {

/// The first letters of the first two words of `name`, upper-cased ("Classic
/// Burger" gives "CB"); "?" for a name without letters.
[[nodiscard]] QString initials(const QString &name);

/// A square catalogue picture of `size` pixels: a tile in a colour picked by
/// `id`, a simple shape picked by `id`, and the initials of `name`.
[[nodiscard]] QImage cataloguePicture(qint64 id, const QString &name, int size);

/// A one-colour category icon: a shape picked by `id` on a transparent
/// ground with the initials of `name` cut out of it.
[[nodiscard]] QImage categoryIcon(qint64 id, const QString &name, int size);

/// The PNG encoding of `image`.
[[nodiscard]] QByteArray pngBytes(const QImage &image);

/// Pictures drawn once per look: items that share a tile colour and
/// initials share the bytes, so a large catalogue needs few drawings.
class PictureCache final {
public:
    [[nodiscard]] QByteArray png(qint64 id, const QString &name, int size);
    [[nodiscard]] QByteArray iconPng(qint64 id, const QString &name, int size);

private:
    QHash<QString, QByteArray> m_pictures;
};

/// Writes `bytes` to `path`, creating the folder. False on failure.
[[nodiscard]] bool writeFileBytes(const QByteArray &bytes, const QString &path);

} // namespace brimvale::backend
