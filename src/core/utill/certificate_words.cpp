#include "certificate_words.h"

#include <QLocale>
#include <QSslCertificate>
#include <QStringList>

namespace brimvale {

namespace {

QString dateOf(const QDateTime &at) {
    return QLocale(QLocale::English).toString(at.toUTC().date(), QStringLiteral("d MMM yyyy"));
}

QString issuerOf(const QSslCertificate &certificate) {
    const QString issuer = certificate.issuerDisplayName();
    return issuer.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(issuer);
}

QString namesOf(const QSslCertificate &certificate) {
    QStringList names = certificate.subjectAlternativeNames().values(QSsl::DnsEntry);
    names += certificate.subjectAlternativeNames().values(QSsl::IpAddressEntry);
    if (names.isEmpty())
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    names.removeDuplicates();
    return names.join(QStringLiteral(", "));
}

QString reasonOf(const QSslError &error) {
    const QSslCertificate certificate = error.certificate();
    switch (error.error()) {
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("it was issued by an authority this counter does not trust%1")
            .arg(issuerOf(certificate));
    case QSslError::SelfSignedCertificate:
        return QStringLiteral("it is self-signed%1 and not trusted by this counter").arg(issuerOf(certificate));
    case QSslError::CertificateExpired:
        return certificate.isNull() ? QStringLiteral("it has expired")
                                    : QStringLiteral("it expired on %1").arg(dateOf(certificate.expiryDate()));
    case QSslError::CertificateNotYetValid:
        return certificate.isNull()
                   ? QStringLiteral("it is not valid yet (check this computer's clock)")
                   : QStringLiteral("it is valid only from %1 (check this computer's clock)")
                         .arg(dateOf(certificate.effectiveDate()));
    case QSslError::HostNameMismatch:
        return certificate.isNull() ? QStringLiteral("it was made for another address")
                                    : QStringLiteral("it was made for %1, not for this address").arg(namesOf(certificate));
    case QSslError::CertificateRevoked:
        return QStringLiteral("it has been revoked");
    default:
        return error.errorString();
    }
}

} // namespace

QString certificateProblem(const QList<QSslError> &errors) {
    QStringList reasons;
    for (const QSslError &error : errors) {
        const QString reason = reasonOf(error);
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return reasons.join(QStringLiteral("; "));
}

} // namespace brimvale
