/*
 * Turns TLS errors into one text for the user. Each error is mapped to a translated reason, filled
 * in with details of the certificate it concerns, and the distinct reasons are joined. The %1 in
 * each English fallback is filled in after the lookup, so a translation needs the same
 * placeholder.
 */
#include "certificate_words.h"

#include "helper/date_converter.h"
#include "localization/app_localization.h"

#include <QSslCertificate>
#include <QStringList>

namespace brimvale {

namespace {

QString dateOf(const QDateTime &at) { return DateConverter::show(at, DateConverter::Shown::Day); }

/// `key`'s text in the counter's language; English before a table is loaded.
QString said(const char *key, const char *english) {
    return getTranslatedOr(QString::fromLatin1(key), QString::fromLatin1(english));
}

// The leading space and the brackets belong to the result, so the %1 in a text follows the word
// before it directly and leaves no gap when there is no issuer.
QString issuerOf(const QSslCertificate &certificate) {
    const QString issuer = certificate.issuerDisplayName();
    return issuer.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(issuer);
}

// The common name counts only when the certificate lists neither DNS names nor IP addresses.
// Entries a, b and a again give "a, b".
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
    // These codes differ in where the chain broke, but the user can do the same about each, so
    // they share one text.
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
        return said("cert_untrusted_issuer", "it was issued by an authority this counter does not trust%1")
            .arg(issuerOf(certificate));
    case QSslError::SelfSignedCertificate:
        return said("cert_self_signed", "it is self-signed%1 and not trusted by this counter").arg(issuerOf(certificate));
    case QSslError::CertificateExpired:
        // An error can come without a certificate; there is then no date to show, and the shorter
        // text is used.
        return certificate.isNull() ? said("cert_expired", "it has expired")
                                    : said("cert_expired_on", "it expired on %1").arg(dateOf(certificate.expiryDate()));
    case QSslError::CertificateNotYetValid:
        return certificate.isNull()
                   ? said("cert_not_yet_valid", "it is not valid yet (check this computer's clock)")
                   : said("cert_valid_from", "it is valid only from %1 (check this computer's clock)")
                         .arg(dateOf(certificate.effectiveDate()));
    case QSslError::HostNameMismatch:
        return certificate.isNull() ? said("cert_other_address", "it was made for another address")
                                    : said("cert_made_for", "it was made for %1, not for this address").arg(namesOf(certificate));
    case QSslError::CertificateRevoked:
        return said("cert_revoked", "it has been revoked");
    // Other codes keep Qt's own description, which does not pass through the translation table.
    default:
        return error.errorString();
    }
}

} // namespace

QString certificateProblem(const QList<QSslError> &errors) {
    QStringList reasons;
    for (const QSslError &error : errors) {
        const QString reason = reasonOf(error);
        // One chain can raise several codes with the same wording, such as an untrusted
        // certificate and a missing local issuer; the text is kept once, at its first place.
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return reasons.join(QStringLiteral("; "));
}

} // namespace brimvale
