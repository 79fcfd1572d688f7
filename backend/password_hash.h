#pragma once

#include <QByteArray>
#include <QString>

namespace brimvale::backend {

/// A salted PBKDF2-SHA256 password hash as the store keeps it.
struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    /// Hashes `password` with a fresh random salt.
    [[nodiscard]] static PasswordHash create(const QString &password);
    /// True when `password` gives the same hash; compared in constant time.
    [[nodiscard]] bool matches(const QString &password) const;
};

} // namespace brimvale::backend
