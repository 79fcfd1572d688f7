/*
 * Formats requests, answers and failures as one line of text each and sends them through line(),
 * which caps the length and writes to the lcNet debug category.
 */
#include "logging_interceptor.h"

#include "logging.h"

namespace brimvale {

void LoggingInterceptor::line(const QString &text) const {
    qCDebug(lcNet).noquote() << text.left(m_maxCharactersPerLine);
}

void LoggingInterceptor::onRequest(const QByteArray &method, const QString &path) const {
    // The two-argument arg() fills both places in one pass, so a "%1" inside the path is not
    // replaced.
    line(QStringLiteral("--> %1 %2").arg(QString::fromLatin1(method), path));
}

void LoggingInterceptor::onResponse(const QByteArray &method, const QString &path, int statusCode,
                                    qint64 elapsedMs) const {
    // The status precedes the path, so when line() cuts a long path the status survives.
    line(QStringLiteral("<-- %1 %2 %3 (%4 ms)").arg(QString::number(statusCode), QString::fromLatin1(method), path,
                                                    QString::number(elapsedMs)));
}

void LoggingInterceptor::onError(const QByteArray &method, const QString &path, const QString &kind,
                                 qint64 elapsedMs) const {
    line(QStringLiteral("<-- failed %1 %2: %3 (%4 ms)").arg(QString::fromLatin1(method), path, kind,
                                                            QString::number(elapsedMs)));
}

} // namespace brimvale
