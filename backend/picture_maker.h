#pragma once

#include <QImage>
#include <QString>

namespace brimvale::backend {

/// The first letters of the first two words of `name`, upper-cased ("Classic
/// Burger" gives "CB"); "?" for a name without letters.
[[nodiscard]] QString initials(const QString &name);

/// A square catalogue picture of `size` pixels: a tile in a colour picked by
/// `id`, a simple shape picked by `id`, and the initials of `name`.
[[nodiscard]] QImage cataloguePicture(qint64 id, const QString &name, int size);

/// Writes `image` as PNG to `path`, creating the folder. False on failure.
[[nodiscard]] bool writePng(const QImage &image, const QString &path);

} // namespace brimvale::backend
