/*
 * Makes and checks salted PBKDF2 password hashes with SHA-256. Each hash carries its own salt and
 * iteration count, and matches derives with those, so a changed kIterations affects new hashes
 * only.
 */
#include "password_hash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace brimvale::backend {

namespace {
constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;
// Must stay a multiple of 4, because create fills the salt as 32-bit words: 16 bytes are 4 words.
constexpr int kSaltLength = 16;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyLength);
}
} // namespace

PasswordHash PasswordHash::create(const QString &password) {
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltLength / 4);
    return {salt, derive(password, salt, kIterations), kIterations};
}

bool PasswordHash::matches(const QString &password) const {
    if (iterations <= 0 || salt.isEmpty())
        return false;
    const QByteArray candidate = derive(password, salt, iterations);
    if (candidate.size() != hash.size())
        return false;
    // Gathers the differences of all bytes without stopping at the first, so the loop's length
    // does not show where they differ.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < hash.size(); ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ hash[i]);
    return difference == 0;
}

} // namespace brimvale::backend
